#pragma once
// The cluster of a test program: started once before any test builds its database (which
// the fixtures then make through node 1 as on the suite's server) and stopped at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/testing/cluster.h"

namespace cluster_teste {

inline testing_support::Cluster*& cluster() {
  static testing_support::Cluster* c = nullptr;
  return c;
}

class Ambiente : public ::testing::Environment {
 public:
  void SetUp() override {
    cluster() = new testing_support::Cluster(3);
    const auto p = cluster()->node(1);
    setenv("VORLEN_TEST_DB_HOST", p.host.c_str(), 1);
    setenv("VORLEN_TEST_DB_PORT", std::to_string(p.port).c_str(), 1);
    setenv("VORLEN_TEST_DB_SOCKET", "", 1);
    setenv("VORLEN_TEST_DB_USER", "root", 1);
    setenv("VORLEN_TEST_DB_PASSWORD", "", 1);
  }
  void TearDown() override {
    delete cluster();
    cluster() = nullptr;
  }
};

// `p` (a database's settings) as workstation `i` has them: every node, node i % 3 + 1 first.
inline db::ConnectParams Estacao(db::ConnectParams p, int i) {
  std::string lista;
  const int n = cluster()->size();
  for (int k = 0; k < n; ++k)
    lista += (lista.empty() ? "" : ",") + std::string("127.0.0.1:") + std::to_string(cluster()->node((i + k) % n + 1).port);
  p.host = lista;
  p.unixSocket.clear();
  return p;
}

}  // namespace cluster_teste
