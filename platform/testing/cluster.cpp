/*
 * Drives scripts/testdb through the shell, passing the object's temporary folder on each call. The
 * constructor starts the nodes and takes their ports from the list the script prints, in its
 * order, and node() looks them up there. A failed script throws, except in the destructor.
 */
#include "platform/testing/cluster.h"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

#include "platform/testing/caminhos.h"

namespace testing_support {

void Cluster::run(const std::string& args, std::string* out, const std::string& after) {
  const std::string cmd =
      "'" + CaminhoFonte("scripts/testdb") + "' " + args + " '" + dir_.path().string() + "' " + after;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + cmd);
  std::string text;
  char buf[512];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  const int rc = pclose(p);
  if (rc == -1 || !WIFEXITED(rc) || WEXITSTATUS(rc) != 0) throw std::runtime_error(cmd + " failed");
  if (out) *out = text;
}

Cluster::Cluster(int nodes) {
  std::string out;
  run("start --cluster " + std::to_string(nodes), &out);
  const std::string key = "VORLEN_TEST_DB_NODES='";
  const auto at = out.find(key);
  if (at == std::string::npos) throw std::runtime_error("scripts/testdb printed no node list");
  nodes_ = out.substr(at + key.size(), out.find('\'', at + key.size()) - at - key.size());
  for (std::size_t i = 0; i < nodes_.size();) {
    const auto colon = nodes_.find(':', i);
    const auto comma = nodes_.find(',', colon);
    ports_.push_back(static_cast<unsigned>(std::stoul(nodes_.substr(colon + 1, comma - colon - 1))));
    i = comma == std::string::npos ? nodes_.size() : comma + 1;
  }
  if (static_cast<int>(ports_.size()) != nodes) throw std::runtime_error("scripts/testdb printed " + nodes_);
}

// The stop runs before dir_ is destroyed, so the script still finds the folder; an exception
// leaving a destructor would end the program.
Cluster::~Cluster() {
  try {
    run("stop");
  } catch (...) {
  }
}

db::ConnectParams Cluster::node(int n) const {
  db::ConnectParams p;
  p.host = "127.0.0.1";
  p.port = ports_.at(static_cast<std::size_t>(n - 1));
  p.user = "root";
  return p;
}

void Cluster::kill(int n) { run("node kill", nullptr, std::to_string(n)); }

void Cluster::start(int n) { run("node start", nullptr, std::to_string(n)); }

}  // namespace testing_support
