#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/AceitadorLocal.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace jox::test {

// One answer of the maker's server. Every member has its default here, so that an answer
// written {status, body} leaves the others at theirs without a warning.
struct MakerResponse {
  int status = 200;
  std::string body = "";
  std::string contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers = {};  // more header lines ("Location")
  std::chrono::milliseconds delay{0};  // waited before answering
  bool dropConnection = false;         // closed without an answer
  bool dropMidBody = false;            // the headers and half the body, then closed
  // The body sent in this many pieces, with this pause before each piece after the first (a
  // slow line that keeps sending).
  int pieces = 1;
  std::chrono::milliseconds pieceInterval{0};
};

// One request as the server received it.
struct MakerRequest {
  std::string method;
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // as many bytes as its Content-Length says
  bool tls = false;
};

// The maker's server for the tests: a real HTTP server (HTTPS when given a certificate) on
// 127.0.0.1 at a free port, in the test process. Each path answers from its scripted answers in
// order, then from its standing answer; other paths get 404. It serves the bulletin, the time
// echo, files of chosen sizes, redirections, errors, slow answers and dropped connections.
// Connections are served concurrently, one request each.
class MakerServer {
 public:
  struct Options {
    std::filesystem::path certPem;  // empty: plain HTTP
    std::filesystem::path keyPem;
    int port = 0;  // 0: a free port
  };

  MakerServer();
  explicit MakerServer(const Options& options);
  // Stops serving; pending delays end at once.
  ~MakerServer();
  MakerServer(const MakerServer&) = delete;
  MakerServer& operator=(const MakerServer&) = delete;

  int Port() const { return aceitador_.Port(); }
  // "http(s)://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const;

  // The standing answer of `path` (the target without its query).
  void Serve(const std::string& path, MakerResponse response);
  // A standing 200 with this text as its body.
  void Serve(const std::string& path, const std::string& body);
  // The next answers of `path`, taken in order before its standing answer.
  void Script(const std::string& path, MakerResponse response);
  // A file of exactly `bytes` bytes of FileContent at `path`.
  void ServeFile(const std::string& path, std::size_t bytes);
  static std::string FileContent(std::size_t bytes);
  // The time echo: GET /time/now answers this text (an RFC 1123 date).
  void ServeTime(const std::string& rfc1123) { Serve("/time/now", rfc1123); }

  std::vector<MakerRequest> Requests() const;
  // Requests whose path (without the query) is `path`.
  int Count(const std::string& path) const;

 private:
  void Handle(int fd);
  MakerResponse Answer(const MakerRequest& request);

  SSL_CTX* ctx_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, MakerResponse> standing_;
  std::map<std::string, std::deque<MakerResponse>> scripted_;
  std::vector<MakerRequest> requests_;
  AceitadorLocal aceitador_;
};

}  // namespace jox::test
