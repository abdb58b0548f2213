// The server over HTTPS, and the game's HTTP client against it: the client trusts a server
// only when its certificate is from an authority it trusts, and sends plain http nowhere but
// to this machine.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/net/http_client.h"
#include "tests/server/server_fixture.h"

using namespace servertest;
namespace fs = std::filesystem;

namespace {

// A key and a certificate for 127.0.0.1 signed with it, in a folder of their own.
class SelfSigned {
public:
    SelfSigned() {
        std::string pattern = (fs::temp_directory_path() / "quorvane-tls-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so it needs a writable buffer, and
        // `pattern` holds the folder's name afterwards.
        folder_ = mkdtemp(pattern.data()) ? pattern : "";
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // Versions count from zero, so 2 means X.509 version 3, the one that allows the extensions
        // added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago, so that a small difference in clocks does not make it not yet
        // valid, and for one hour from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        // This points into the certificate, which keeps ownership, so it is not freed here.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
        // The issuer is the subject itself, which is what makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            // X509_add_ext stored a copy, so this one is still ours to free.
            X509_EXTENSION_free(ext);
        }
        // The signature covers all the fields and extensions, so it has to come after the last
        // change to them.
        X509_sign(cert, key, EVP_sha256());
        if (FILE* f = fopen(keyFile().c_str(), "w")) {
            // No cipher is given, so the key is written unencrypted and the server can load it
            // without a passphrase.
            PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
            fclose(f);
        }
        if (FILE* f = fopen(certificateFile().c_str(), "w")) {
            PEM_write_X509(f, cert);
            fclose(f);
        }
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~SelfSigned() {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    std::string keyFile() const { return folder_ + "/key.pem"; }
    std::string certificateFile() const { return folder_ + "/certificate.pem"; }

private:
    std::string folder_;
};

// Sends one request and waits for it. The client must have no other answers outstanding, since the
// ticket is ignored and the first answer is taken as ours. If none arrived, a default answer is
// returned and the test has already been marked as failed.
engine::HttpAnswer getOnce(engine::HttpClient& client, const std::string& address, const std::string& path) {
    client.send({.address = address, .path = path});
    EXPECT_TRUE(client.finish(30));
    std::vector<std::pair<engine::HttpClient::Ticket, engine::HttpAnswer>> answers = client.takeAnswers();
    return answers.empty() ? engine::HttpAnswer{} : answers.front().second;
}

TEST(Https, TheClientReachesTheServerOnlyThroughACertificateItTrusts) {
    // Declared before the server, so it is destroyed after it and the key files outlast the
    // process that uses them.
    const SelfSigned tls;
    const std::string db =
        (fs::temp_directory_path() / ("quorvane-https-" + std::to_string(getpid()) + ".db")).string();
    ServerProcess server({"--db", "sqlite:" + db, "--workers", "0", "--tls-certificate",
                          tls.certificateFile(), "--tls-key", tls.keyFile()});
    ASSERT_TRUE(server.running()) << server.startLine();
    EXPECT_NE(server.startLine().find("https://"), std::string::npos) << server.startLine();
    const std::string address = "https://127.0.0.1:" + std::to_string(server.port());

    // The server's own certificate is given as the authority to trust, which works because it
    // signed itself.
    engine::HttpClient trusting(tls.certificateFile());
    const engine::HttpAnswer board = getOnce(trusting, address, "/v1/leaderboards/normal");
    EXPECT_EQ(board.status, 200) << board.error;
    EXPECT_NE(board.body.find("\"runs\""), std::string::npos) << board.body;

    // The system's authorities never signed this certificate: no answer is taken from it.
    engine::HttpClient usual;
    const engine::HttpAnswer refused = getOnce(usual, address, "/v1/leaderboards/normal");
    // A status of 0 with an error text means that no HTTP answer came through, unlike a refusal
    // sent by the server.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    // Nor does anything go in plain http to it.
    const engine::HttpAnswer plain =
        getOnce(trusting, "http://127.0.0.1:" + std::to_string(server.port()), "/v1/leaderboards/normal");
    // Only success is ruled out, because plain http to a TLS port can fail in more than one way.
    EXPECT_NE(plain.status, 200);
    server.stop();
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(db + end);
}

TEST(Https, PlainHttpGoesOnlyToThisMachine) {
    struct Case {
        const char* address;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{{"http://127.0.0.1:8642", true},
                                           {"http://localhost:8642", true},
                                           {"http://[::1]:8642", true},
                                           {"https://scores.example.org", true},
                                           {"http://scores.example.org", false},
                                           {"http://10.0.0.2:8642", false},
                                           {"http://127.0.0.1.example.org", false},
                                           {"ftp://127.0.0.1", false}}) {
        // An empty text means the address can be used. Nothing is sent, so the hosts need not
        // exist.
        EXPECT_EQ(engine::httpAddressProblem(c.address).empty(), c.allowed) << c.address;
    }
}

}  // namespace
