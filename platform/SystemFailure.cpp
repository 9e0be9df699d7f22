/*
 * Classifies a caught exception by its dynamic type, then by the errno of a failed file operation,
 * then by whatever is nested in it, level by level until one is a system failure or the chain
 * ends.
 */
#include "platform/SystemFailure.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "platform/EFile.h"
#include "platform/EThread.h"

namespace jox {

namespace {

// A read failed by the device or the system's resources, not by the file read.
bool ErroDoSistema(int erro) {
  switch (erro) {
    case EIO:
    case ENOMEM:
    case ENFILE:
    case EMFILE:
    case ENOBUFS:
    case ENOSPC:
    case EDQUOT:
    case EAGAIN:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsSystemFailure(const std::exception& erro) {
  if (dynamic_cast<const std::bad_alloc*>(&erro) || dynamic_cast<const std::system_error*>(&erro) ||
      dynamic_cast<const EThread*>(&erro) || dynamic_cast<const EFileWrite*>(&erro))
    return true;
  if (const auto* arquivo = dynamic_cast<const EFile*>(&erro); arquivo && ErroDoSistema(arquivo->erro()))
    return true;
  const auto* aninhada = dynamic_cast<const std::nested_exception*>(&erro);
  // rethrow_exception needs a non-null pointer, and nested_ptr is null when the nested_exception
  // was built with no exception being handled.
  if (!aninhada || !aninhada->nested_ptr()) return false;
  try {
    std::rethrow_exception(aninhada->nested_ptr());
  } catch (const std::exception& dentro) {
    return IsSystemFailure(dentro);
  } catch (...) {
    return false;
  }
}

}  // namespace jox
