// Adds the certificate in the given DER file to the user's root store. It is only ever run in a throw-away Wine prefix.

#include <windows.h>

#include <fstream>
#include <iterator>
#include <vector>

int main(int count, char** arguments) {
    if (count != 2) return 2;
    std::ifstream file{arguments[1], std::ios::binary};
    const std::vector<BYTE> certificate{std::istreambuf_iterator<char>{file}, {}};

    const HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    const bool added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, certificate.data(),
                                                        certificate.size(), CERT_STORE_ADD_ALWAYS, nullptr);
    return CertCloseStore(store, 0) && added ? 0 : 1;
}
