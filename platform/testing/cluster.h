#pragma once
// A cluster of three database nodes of a test's own (scripts/testdb start --cluster 3 in a
// temporary folder), stopped when the object goes. The single private server of the other
// tests is not touched.
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/testing/testing.h"

namespace testing_support {

class Cluster {
 public:
  explicit Cluster(int nodes = 3);
  ~Cluster();
  Cluster(const Cluster&) = delete;
  Cluster& operator=(const Cluster&) = delete;

  int size() const { return static_cast<int>(ports_.size()); }
  // Node n (1-based) over TCP on loopback, without a database selected.
  db::ConnectParams node(int n) const;
  // "127.0.0.1:p1,127.0.0.1:p2,..." as the script prints it.
  const std::string& hostList() const { return nodes_; }
  // SIGKILL to node n; start(n) brings it back, waiting until it has rejoined.
  void kill(int n);
  void start(int n);

 private:
  TempDir dir_;
  std::string nodes_;
  std::vector<unsigned> ports_;
  void run(const std::string& args, std::string* out = nullptr, const std::string& after = {});
};

}  // namespace testing_support
