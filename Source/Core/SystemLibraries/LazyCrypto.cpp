// The functions of OpenSSL's libcrypto that the encrypted presets database uses. The library
// is opened when the first presets file is keyed.
#include "LazyLibrary.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>

namespace
{
// Constant-initialized, since the constructor is constexpr and takes a string literal, so the
// object is ready even when a static initializer elsewhere calls a forwarder before this file's
// dynamic initializers run. It lives in an unnamed namespace, so it and its handle belong to this
// file alone; libcrypto.so.3 is opened by the first call to any forwarder below and stays open, as
// Resolve opens it with RTLD_NODELETE and never closes it.
Nelvo::LazyLibrary crypto("libcrypto.so.3");
}

// Each forwarder caches its own address: the first RAND_bytes(buf, 32) finds it null, calls
// crypto.Resolve("RAND_bytes"), which opens the library if no forwarder has yet, looks the name up
// with dlsym on that library's handle, and stores the result; later calls go straight through the
// stored pointer. Looking up on the handle finds libcrypto's own RAND_bytes, not this forwarder of
// the same name. Two threads racing on a first call both store the same address. A function never
// called is never looked up, so its absence from the library ends nothing.
NELVO_LAZY_FUNCTION(crypto, char*, ERR_error_string, (unsigned long e, char* buf), (e, buf))
NELVO_LAZY_FUNCTION(crypto, unsigned long, ERR_get_error, (void), ())
NELVO_LAZY_FUNCTION(crypto, EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())
NELVO_LAZY_FUNCTION(crypto, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
NELVO_LAZY_FUNCTION(crypto, int, EVP_CIPHER_CTX_set_padding, (EVP_CIPHER_CTX * c, int pad), (c, pad))
NELVO_LAZY_FUNCTION(crypto, int, EVP_CIPHER_get_block_size, (const EVP_CIPHER* cipher), (cipher))
NELVO_LAZY_FUNCTION(crypto, int, EVP_CIPHER_get_iv_length, (const EVP_CIPHER* cipher), (cipher))
NELVO_LAZY_FUNCTION(crypto, int, EVP_CIPHER_get_key_length, (const EVP_CIPHER* cipher), (cipher))
NELVO_LAZY_FUNCTION(crypto, int, EVP_CIPHER_get_nid, (const EVP_CIPHER* cipher), (cipher))
NELVO_LAZY_FUNCTION(crypto, int, EVP_CipherInit_ex,
                    (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                     const unsigned char* iv, int enc),
                    (ctx, cipher, impl, key, iv, enc))
NELVO_LAZY_FUNCTION(crypto, int, EVP_CipherUpdate,
                    (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                    (ctx, out, outl, in, inl))
NELVO_LAZY_FUNCTION(crypto, int, EVP_CipherFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl),
                    (ctx, outm, outl))
NELVO_LAZY_FUNCTION(crypto, EVP_MAC*, EVP_MAC_fetch,
                    (OSSL_LIB_CTX * libctx, const char* algorithm, const char* properties),
                    (libctx, algorithm, properties))
NELVO_LAZY_FUNCTION(crypto, void, EVP_MAC_free, (EVP_MAC * mac), (mac))
NELVO_LAZY_FUNCTION(crypto, EVP_MAC_CTX*, EVP_MAC_CTX_new, (EVP_MAC * mac), (mac))
NELVO_LAZY_FUNCTION(crypto, void, EVP_MAC_CTX_free, (EVP_MAC_CTX * ctx), (ctx))
NELVO_LAZY_FUNCTION(crypto, int, EVP_MAC_init,
                    (EVP_MAC_CTX * ctx, const unsigned char* key, size_t keylen, const OSSL_PARAM params[]),
                    (ctx, key, keylen, params))
NELVO_LAZY_FUNCTION(crypto, int, EVP_MAC_update, (EVP_MAC_CTX * ctx, const unsigned char* data, size_t datalen),
                    (ctx, data, datalen))
NELVO_LAZY_FUNCTION(crypto, int, EVP_MAC_final,
                    (EVP_MAC_CTX * ctx, unsigned char* out, size_t* outl, size_t outsize),
                    (ctx, out, outl, outsize))
NELVO_LAZY_FUNCTION(crypto, int, EVP_MD_get_size, (const EVP_MD* md), (md))
NELVO_LAZY_FUNCTION(crypto, const EVP_CIPHER*, EVP_aes_256_cbc, (void), ())
NELVO_LAZY_FUNCTION(crypto, const EVP_MD*, EVP_sha1, (void), ())
NELVO_LAZY_FUNCTION(crypto, const EVP_MD*, EVP_sha256, (void), ())
NELVO_LAZY_FUNCTION(crypto, const EVP_MD*, EVP_sha512, (void), ())
NELVO_LAZY_FUNCTION(crypto, const char*, OBJ_nid2sn, (int n), (n))
NELVO_LAZY_FUNCTION(crypto, const char*, OpenSSL_version, (int type), (type))
NELVO_LAZY_FUNCTION(crypto, int, OPENSSL_init_crypto, (uint64_t opts, const OPENSSL_INIT_SETTINGS* settings),
                    (opts, settings))
NELVO_LAZY_FUNCTION(crypto, int, PKCS5_PBKDF2_HMAC,
                    (const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter,
                     const EVP_MD* digest, int keylen, unsigned char* out),
                    (pass, passlen, salt, saltlen, iter, digest, keylen, out))
NELVO_LAZY_FUNCTION(crypto, void, RAND_add, (const void* buf, int num, double randomness), (buf, num, randomness))
NELVO_LAZY_FUNCTION(crypto, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
