/*
 * Answers each connection with one turn, chosen under the mutex and carried out without it, so a
 * slow or held connection blocks neither the other handlers nor the test's calls.
 */
#include "support/DaytimeServer.h"

#include <sys/socket.h>

namespace jox::test {

void DaytimeServer::SetAnswer(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  standing_.text = std::move(text);
}

void DaytimeServer::Script(DaytimeTurn turn) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripted_.push_back(std::move(turn));
}

int DaytimeServer::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

void DaytimeServer::Handle(int fd) {
  DaytimeTurn turn;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++connections_;
    turn = standing_;
    if (!scripted_.empty()) {
      turn = std::move(scripted_.front());
      scripted_.pop_front();
    }
  }
  // False means the server is stopping, so nothing is sent.
  if (turn.delay.count() > 0 && !aceitador_.esperar(turn.delay)) return;
  // MSG_NOSIGNAL makes a client that has already gone an ignored error instead of a SIGPIPE that
  // would end the test process.
  send(fd, turn.text.data(), turn.text.size(), MSG_NOSIGNAL);
  if (turn.holdOpen) aceitador_.esperarParada();
}

}  // namespace jox::test
