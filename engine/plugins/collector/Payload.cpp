/*
 * Prepares a request body and its signature, both in memory and without shared state. The
 * signature covers exactly the bytes it is given, so the bytes signed must be the bytes the
 * receiver checks.
 */
#include "Payload.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

namespace eng {

std::optional<std::string> Payload::gzip(const std::string& text) {
    z_stream stream{};
    // 15 window bits, plus 16 for the gzip wrapper instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // Room for the worst case plus some spare, so a single deflate call can finish the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const auto written = stream.total_out;
    deflateEnd(&stream);
    // Anything but the end of the stream means the output is incomplete. The stream was already
    // released above, on either outcome.
    if (result != Z_STREAM_END) return std::nullopt;
    out.resize(written);
    return out;
}

std::string Payload::signature(const std::string& body, const std::string& secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, &length);
    // Base64 turns every 3 bytes into 4 characters, and EVP_EncodeBlock adds a zero byte. A
    // SHA-256 digest of 32 bytes gives 4 * 11 + 1 = 45, cut to 44 below.
    std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, static_cast<int>(length));
    encoded.resize(static_cast<std::size_t>(size));
    return encoded;
}

}  // namespace eng
