#pragma once
// What the CNAB benches share: each measurement in a child process of its own (its time,
// processor time and peak memory), and the machine's own speed on the same bytes — a
// file split into its lines, and lines written to a file.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace cnab_bench {

using Relogio = std::chrono::steady_clock;

inline double segundos(Relogio::duration d) { return std::chrono::duration<double>(d).count(); }

inline double cpuDoProcesso() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The processor time of the last measured stretch (CPU seconds of this process): on a
// shared machine it counts the work alone, the wall time also the waits for a core.
inline double gCpu = 0;

// Wall and processor time from its creation to parar().
struct Cronometro {
  Relogio::time_point parede = Relogio::now();
  double cpu = cpuDoProcesso();
  double parar() {
    gCpu = cpuDoProcesso() - cpu;
    return segundos(Relogio::now() - parede);
  }
};

struct Medida {
  double segundos = 0;  // the time the child measured
  double cpu = 0;       // its processor time
  double mib = 0;       // the child's peak resident memory
};

// Runs `f` in a child process: its time (returned by f; a negative one fails the
// bench) and the child's peak memory.
inline Medida emFilho(const std::function<double()>& f) {
  int canal[2];
  if (::pipe(canal) != 0) std::exit(2);
  // The heap the parent freed goes back to the system first: a child would otherwise
  // start on the parent's pages, each one copied at its first write (slower than a fresh
  // page, and counted in the child's peak).
  ::malloc_trim(0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(canal[0]);
    double t = -1;
    try {
      t = f();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "falha: %s\n", e.what());
    }
    if (::write(canal[1], &t, sizeof t) != sizeof t) ::_exit(3);
    if (::write(canal[1], &gCpu, sizeof gCpu) != sizeof gCpu) ::_exit(3);
    ::_exit(t < 0 ? 1 : 0);
  }
  ::close(canal[1]);
  Medida m;
  if (::read(canal[0], &m.segundos, sizeof m.segundos) != sizeof m.segundos) m.segundos = -1;
  if (::read(canal[0], &m.cpu, sizeof m.cpu) != sizeof m.cpu) m.cpu = -1;
  ::close(canal[0]);
  int estado = 0;
  struct rusage uso {};
  ::wait4(pid, &estado, 0, &uso);
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
    std::fprintf(stderr, "a medida falhou\n");
    std::exit(1);
  }
  m.mib = static_cast<double>(uso.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return m;
}

// Several rounds of the same measurements, each part in a child of its own and the parts
// in turn within a round: on a machine whose speed drifts (a shared or virtual one) every
// part meets the same stretches of it, and a ratio is taken within each round.
struct Rodadas {
  std::vector<std::vector<Medida>> partes;  // partes[p][r]: part p in round r

  static double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  template <class F>
  std::vector<double> cada(std::size_t p, F f) const {
    std::vector<double> v;
    for (const Medida& m : partes[p]) v.push_back(f(m));
    return v;
  }
  // The part's median time, processor time and its highest peak of memory.
  Medida Mediana(std::size_t p) const {
    Medida m;
    m.segundos = mediana(cada(p, [](const Medida& x) { return x.segundos; }));
    m.cpu = mediana(cada(p, [](const Medida& x) { return x.cpu; }));
    for (const Medida& x : partes[p]) m.mib = std::max(m.mib, x.mib);
    return m;
  }
  double Minimo(std::size_t p) const {
    const std::vector<double> v = cada(p, [](const Medida& x) { return x.segundos; });
    return *std::min_element(v.begin(), v.end());
  }
  double Maximo(std::size_t p) const {
    const std::vector<double> v = cada(p, [](const Medida& x) { return x.segundos; });
    return *std::max_element(v.begin(), v.end());
  }
  // The median over the rounds of part a's time over part b's (processor times with cpu).
  double Razao(std::size_t a, std::size_t b, bool cpu = false) const {
    std::vector<double> v;
    for (std::size_t r = 0; r < partes[a].size(); ++r)
      v.push_back(cpu ? partes[a][r].cpu / partes[b][r].cpu : partes[a][r].segundos / partes[b][r].segundos);
    return mediana(v);
  }
};

// Rounds the CNAB benches run.
inline constexpr int kRodadasCNAB = 5;

inline Rodadas emRodadas(const std::vector<std::function<double()>>& partes, int rodadas) {
  Rodadas r;
  r.partes.resize(partes.size());
  for (int i = 0; i < rodadas; ++i)
    for (std::size_t p = 0; p < partes.size(); ++p) r.partes[p].push_back(emFilho(partes[p]));
  return r;
}

// The floor of reading: the file split into its lines (CR LF or LF ends one).
inline std::vector<std::string> linhasDoArquivo(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::string> linhas;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    linhas.push_back(std::move(l));
  }
  return linhas;
}

// The floor of writing: the lines written to a file, each ended by CR LF.
inline void gravarLinhas(const std::vector<std::string>& linhas, const std::filesystem::path& p) {
  std::ofstream out(p, std::ios::binary);
  for (const auto& l : linhas) out << l << "\r\n";
}

// The two floors timed: the file split into its lines (negative when it does not have
// `linhas` lines), and the lines of `origem` written to a new file `destino`.
inline double tempoDividir(const std::filesystem::path& p, std::size_t linhas) {
  Cronometro c;
  const std::vector<std::string> l = linhasDoArquivo(p);
  const double t = c.parar();
  return l.size() == linhas ? t : -1.0;
}

inline double tempoGravar(const std::filesystem::path& origem, const std::filesystem::path& destino) {
  std::filesystem::remove(destino);  // a new file, as each remittance is
  const std::vector<std::string> l = linhasDoArquivo(origem);
  Cronometro c;
  gravarLinhas(l, destino);
  return c.parar();
}

}  // namespace cnab_bench
