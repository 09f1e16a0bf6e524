/*
 * Answers HTTPS requests from a background thread, using certificates generated in memory. The
 * first use of credentials() builds two authorities and three server certificates, which later
 * servers share. Constructing a server opens the listening socket, loads the chosen certificate
 * and starts the thread last. From there serve() polls and accepts, and answer() takes one
 * connection through handshake, headers, reply and shutdown before the next is accepted. The
 * caller and the thread share State: a mutex guards the recorded targets, an atomic flag asks the
 * thread to stop, and the destructor joins it before State goes away.
 */
#include "support/TlsServer.h"

#include "support/SilentServer.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <thread>

namespace korimaru::testing {

namespace {

// These deleters let unique_ptr own OpenSSL objects, so a require() that throws halfway through a
// construction still releases what was made before it.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

// Turns OpenSSL's return codes into exceptions. Success is 1 for some calls, a positive size or a
// non-null pointer for others, so each caller does its own comparison.
void require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("TlsServer: ") + what + " failed");
    }
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    require(key != nullptr, "making a key");
    return key;
}

// A certificate for `key` named `commonName`, valid from an hour ago for a
// day, signed by `issuerKey` (itself, when `issuer` is null) and carrying the
// extensions `extensions` (name, value).
Certificate newCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                           EVP_PKEY* issuerKey,
                           std::initializer_list<std::pair<int, const char*>> extensions) {
    Certificate certificate(X509_new());
    require(certificate != nullptr, "making a certificate");
    X509* c = certificate.get();
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    require(X509_set_version(c, 2) == 1, "setting the version");
    require(ASN1_INTEGER_set(X509_get_serialNumber(c), serial) == 1, "setting the serial");
    // Starting an hour back keeps a small clock difference from making the certificate not yet
    // valid.
    require(X509_gmtime_adj(X509_getm_notBefore(c), -3600) != nullptr, "setting the start");
    require(X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600) != nullptr, "setting the end");
    require(X509_set_pubkey(c, key) == 1, "setting the key");
    // This points into the certificate and is not owned here: the entry added below changes the
    // subject in place, and a self-signed certificate then reuses it as its issuer name.
    X509_NAME* name = X509_get_subject_name(c);
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                       0) == 1,
            "naming the certificate");
    require(X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : name) == 1,
            "naming the issuer");
    X509V3_CTX context;
    // The extensions look things up through this context: "hash" digests the subject's public key,
    // and "keyid:always" copies the issuer's subject key identifier. The key must therefore be set
    // before this loop, and the issuer must already carry its identifier.
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : c, c, nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        require(extension != nullptr, "making an extension");
        const int added = X509_add_ext(c, extension, -1);
        // X509_add_ext stores a copy, so this one is freed here, ahead of the check that may
        // throw.
        X509_EXTENSION_free(extension);
        require(added == 1, "adding an extension");
    }
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign returns the signature's size, hence the test for more than 0.
    require(X509_sign(c, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0,
            "signing the certificate");
    return certificate;
}

// The authority and the server certificate it signed, made once.
struct Credentials {
    // Members are initialised in the order they are declared, so each key and issuer must stay
    // above the certificates that use it. The three server certificates share serverKey, which
    // lets the constructor load the same private key whichever one is chosen.
    Key authorityKey = newKey();
    Certificate authority =
        newCertificate(authorityKey.get(), "korimaru test authority", 1, nullptr, nullptr,
                       {{NID_basic_constraints, "critical,CA:TRUE"},
                        {NID_key_usage, "critical,keyCertSign,cRLSign"},
                        {NID_subject_key_identifier, "hash"}});
    Key serverKey = newKey();
    Certificate server =
        newCertificate(serverKey.get(), "127.0.0.1", 2, authority.get(), authorityKey.get(),
                       {{NID_basic_constraints, "critical,CA:FALSE"},
                        {NID_key_usage, "critical,digitalSignature"},
                        {NID_ext_key_usage, "serverAuth"},
                        {NID_subject_key_identifier, "hash"},
                        {NID_authority_key_identifier, "keyid:always"},
                        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}});
    std::string authorityPem = pem(authority.get());
    // What a client that trusts the authority must still refuse: a
    // certificate the authority signed for another host, and one for this
    // host signed by an authority the client was not told of.
    Certificate otherName =
        newCertificate(serverKey.get(), "elsewhere.invalid", 3, authority.get(), authorityKey.get(),
                       {{NID_basic_constraints, "critical,CA:FALSE"},
                        {NID_key_usage, "critical,digitalSignature"},
                        {NID_ext_key_usage, "serverAuth"},
                        {NID_subject_key_identifier, "hash"},
                        {NID_authority_key_identifier, "keyid:always"},
                        {NID_subject_alt_name, "DNS:elsewhere.invalid"}});
    // Has the same name and serial as the real authority but another key, so a client can't tell
    // the two apart by name: the key identifier and the signature are what differ.
    Key strangerKey = newKey();
    Certificate stranger =
        newCertificate(strangerKey.get(), "korimaru test authority", 1, nullptr, nullptr,
                       {{NID_basic_constraints, "critical,CA:TRUE"},
                        {NID_key_usage, "critical,keyCertSign,cRLSign"},
                        {NID_subject_key_identifier, "hash"}});
    Certificate otherAuthority =
        newCertificate(serverKey.get(), "127.0.0.1", 2, stranger.get(), strangerKey.get(),
                       {{NID_basic_constraints, "critical,CA:FALSE"},
                        {NID_key_usage, "critical,digitalSignature"},
                        {NID_ext_key_usage, "serverAuth"},
                        {NID_subject_key_identifier, "hash"},
                        {NID_authority_key_identifier, "keyid:always"},
                        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}});

    X509* certificate(TlsServer::Certificate which) const {
        switch (which) {
        case TlsServer::Certificate::OtherName:
            return otherName.get();
        case TlsServer::Certificate::OtherAuthority:
            return otherAuthority.get();
        case TlsServer::Certificate::Trusted:
            break;
        }
        return server.get();
    }

    static std::string pem(X509* certificate) {
        std::unique_ptr<BIO, BioFree> out(BIO_new(BIO_s_mem()));
        require(out != nullptr && PEM_write_bio_X509(out.get(), certificate) == 1,
                "writing the authority");
        char* data = nullptr;
        // The data still belongs to the BIO, so it is copied into the string before `out` frees
        // it.
        const long size = BIO_get_mem_data(out.get(), &data);
        return std::string(data, static_cast<size_t>(size));
    }
};

const Credentials& credentials() {
    // A function-local static is built on the first call, even if several threads arrive together,
    // and lives until the program ends. References and pointers into it therefore outlast any one
    // server.
    static const Credentials made;
    return made;
}

// Whether `fd` has something to read within `ms`.
bool readable(int fd, int ms) {
    pollfd watched{fd, POLLIN, 0};
    // A time-out gives 0 and an error -1; both count as not readable.
    return ::poll(&watched, 1, ms) > 0;
}

} // namespace

// `reply`, `delay` and the context are set before the thread starts and not reassigned afterwards,
// so they need no lock. `stopping` and `targets` are the members that change while it runs.
struct TlsServer::State {
    Reply reply;
    std::chrono::milliseconds delay;
    LoopbackListener listener = listenOnLoopback("TlsServer");
    std::unique_ptr<SSL_CTX, ContextFree> context{SSL_CTX_new(TLS_server_method())};
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> targets;
    std::thread thread;

    ~State() { ::close(listener.fd); }

    // Waits `delay`, or less when the server is stopping; false then.
    bool waitDelay() const {
        // Sleeps in 5 ms slices so that a long delay doesn't hold up the destructor. A delay of 12
        // ms takes three slices, about 15 ms; a delay of 0 skips the loop.
        const auto end = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < end) {
            if (stopping) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds{5});
        }
        return !stopping;
    }

    // One connection: the handshake, the request's headers, the reply. Any
    // failure (a client that gave up) just ends the connection.
    void answer(int fd) {
        // A client gone before the reply must not end the test program: the
        // write fails instead.
        timeval patience{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        // SSL_set_fd leaves the descriptor with its caller: freeing `ssl` doesn't close it, and
        // serve() does so after this returns.
        std::unique_ptr<SSL, SslFree> ssl(SSL_new(context.get()));
        if (ssl == nullptr || SSL_set_fd(ssl.get(), fd) != 1 || SSL_accept(ssl.get()) != 1) {
            return;
        }
        std::string request;
        char buffer[2048];
        // Searches the whole text each time, as the blank line that ends the headers may be split
        // between two reads. A client that falls silent makes SSL_read fail after the 5 s receive
        // time-out, which ends the connection.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int got = SSL_read(ssl.get(), buffer, sizeof buffer);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<size_t>(got));
        }
        // The target: the request line's second word.
        const size_t start = request.find(' ') + 1;
        // For "GET /a HTTP/1.1" the first space is at 3, so start is 4; the next is at 6, and
        // substr(4, 2) gives "/a". With no space at all, npos + 1 wraps to 0 and the whole request
        // becomes the target.
        const std::string target = request.substr(start, request.find(' ', start) - start);
        {
            // Recorded before the reply is made, so a request is listed even if its reply throws
            // or is cut short by stopping. The lock is released before `reply` runs, which may
            // thus call targets() itself.
            const std::lock_guard lock(mutex);
            targets.push_back(target);
        }
        const std::string bytes = reply(target);
        if (!waitDelay()) {
            return;
        }
        for (size_t sent = 0; sent < bytes.size();) {
            const int wrote =
                SSL_write(ssl.get(), bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            if (wrote <= 0) {
                return;
            }
            sent += static_cast<size_t>(wrote);
        }
        // Sends the TLS closing alert, which tells the client that the reply is complete and not
        // cut off. The early returns above skip it.
        SSL_shutdown(ssl.get());
    }

    void serve() {
        // A write to a client that has gone raises SIGPIPE on this thread;
        // blocked, it only makes the write fail.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!stopping) {
            // Waits at most 20 ms at a time, so an idle thread soon sees `stopping`; calling
            // accept directly would block until a client came.
            if (!readable(listener.fd, 20)) {
                continue;
            }
            const int fd = ::accept(listener.fd, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            try {
                answer(fd);
            } catch (...) {
                // A reply that could not be made: the client sees the
                // connection close.
            }
            // OpenSSL queues errors per thread, and a failed handshake leaves some behind; they
            // are dropped so that they don't carry over to the next connection.
            ERR_clear_error();
            ::close(fd);
        }
    }
};

// If a step here throws, no thread is running yet and state_ closes the socket. Once the
// constructor returns, clients can connect at once: the kernel queues them until the thread
// accepts.
TlsServer::TlsServer(Reply reply, std::chrono::milliseconds delay, Certificate certificate)
    : state_(std::make_unique<State>()) {
    const Credentials& made = credentials();
    state_->reply = std::move(reply);
    state_->delay = delay;
    SSL_CTX* context = state_->context.get();
    require(context != nullptr, "making the server's context");
    // The context takes its own references, so the shared credentials keep theirs. The certificate
    // goes first, and loading the key then fails if the two don't match.
    require(SSL_CTX_use_certificate(context, made.certificate(certificate)) == 1 &&
                SSL_CTX_use_PrivateKey(context, made.serverKey.get()) == 1,
            "setting the server's certificate");
    state_->thread = std::thread([state = state_.get()] { state->serve(); });
}

// The thread uses a raw pointer to State, so it must be joined before state_ is destroyed. An
// exchange in progress can delay the join, for instance while a read waits for its time-out.
TlsServer::~TlsServer() {
    state_->stopping = true;
    state_->thread.join();
}

int TlsServer::port() const {
    return state_->listener.port;
}

// The path is appended as given, so it needs its own leading slash.
std::string TlsServer::address(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port()) + path;
}

// Returns a copy taken under the lock, as the thread may be adding a target at the same moment.
std::vector<std::string> TlsServer::targets() const {
    const std::lock_guard lock(state_->mutex);
    return state_->targets;
}

// May be called before any server exists; it then makes the credentials that later servers use.
const std::string& TlsServer::authorityPem() {
    return credentials().authorityPem;
}

} // namespace korimaru::testing
