#pragma once
// Internal to the network layer: the certificates a TLS peer is verified against.
#include <string>

struct x509_store_st;

namespace net::detail {

// The system's trusted authorities plus the caller's bundle (a PEM file; empty for none),
// read once per process and shared by every connection: decoding the system's bundle
// costs milliseconds, which would otherwise be paid on every new TLS connection. A file
// changed on disk is read again. Returns nullptr, with the reason in `error`, when a
// file cannot be read. The caller gets a reference of its own, taken while the store is
// still the current one (another thread may replace it a moment later), and frees it.
x509_store_st* TrustStore(const std::string& extraBundle, std::string& error);

}  // namespace net::detail
