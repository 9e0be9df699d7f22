#include "platform/WorkerThread.h"

#include <system_error>
#include <utility>

#include "platform/EThread.h"

namespace jox {

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WorkerThread::Post(std::function<void()> job, std::function<void()> wake) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    // Started before anything is set: a thread that never ran leaves nobody waiting for it.
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error& e) {
        throw EThread("O sistema não deixou o aplicativo iniciar uma tarefa em segundo plano (" +
                      e.code().message() + ").");
      }
    }
    job_ = std::move(job);
    wake_ = std::move(wake);
    busy_ = true;
  }
  changed_.notify_all();
}

bool WorkerThread::Busy() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

void WorkerThread::Wait() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

bool WorkerThread::WaitUntil(std::chrono::steady_clock::time_point limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, limit, [this] { return !busy_; });
}

std::exception_ptr WorkerThread::TakeFailure() {
  std::lock_guard lock(mutex_);
  return std::exchange(failure_, nullptr);
}

void WorkerThread::Wake() {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    wake = wake_;
  }
  if (wake) wake();
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A job handed over runs even when the owner ends: its outcome is recorded.
    changed_.wait(lock, [this] { return stopping_ || job_; });
    if (!job_) return;
    std::function<void()> job = std::exchange(job_, nullptr);
    lock.unlock();
    std::exception_ptr failure;
    try {
      job();
    } catch (...) {
      // Left to the thread it would end the program: the waiting side takes it instead.
      failure = std::current_exception();
    }
    // What the job holds goes with it, before its end is told.
    job = nullptr;
    lock.lock();
    if (failure) failure_ = failure;
    busy_ = false;
    std::function<void()> wake = std::exchange(wake_, nullptr);
    changed_.notify_all();
    // After the end is there: woken, the waiting side finds the outcome.
    if (wake) {
      lock.unlock();
      wake();
      lock.lock();
    }
  }
}

}  // namespace jox
