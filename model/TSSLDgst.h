#pragma once

namespace jox {

// Digest of XML signatures and hashes; picks the algorithm pair of the signature template and
// the hash function of the certificate layer.
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };

}  // namespace jox
