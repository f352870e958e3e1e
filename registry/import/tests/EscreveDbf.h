#pragma once
// Writes dBase tables for the import tests and bench.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace importacao::teste {

// A dBase III table as the other system writes it: code page 850, text fields padded with
// blanks, dates as yyyymmdd or blanks, "*" on deleted records.
struct Campo {
  const char* nome;
  char tipo;
  int tamanho;
};
inline void escreveDbf(const std::filesystem::path& arquivo, const std::vector<Campo>& campos,
                const std::vector<std::vector<std::string>>& linhas, const std::vector<bool>& apagadas = {}) {
  int tamanho = 1;
  for (const auto& c : campos) tamanho += c.tamanho;
  const int cabecalho = 32 + 32 * static_cast<int>(campos.size()) + 1;
  std::string b(32, '\0');
  b[0] = 0x03;
  b[1] = 126;
  b[2] = 12;
  b[3] = 17;
  const auto poe16 = [&](std::size_t i, int v) {
    b[i] = static_cast<char>(v & 0xFF);
    b[i + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  poe16(4, static_cast<int>(linhas.size()));
  poe16(8, cabecalho);
  poe16(10, tamanho);
  b[29] = 0x02;  // DOS 850
  for (const auto& c : campos) {
    std::string d(32, '\0');
    d.replace(0, std::string(c.nome).size(), c.nome);
    d[11] = c.tipo;
    d[16] = static_cast<char>(c.tamanho);
    b += d;
  }
  b += '\x0D';
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    b += i < apagadas.size() && apagadas[i] ? '*' : ' ';
    for (std::size_t j = 0; j < campos.size(); ++j) {
      std::string v = j < linhas[i].size() ? linhas[i][j] : "";
      v.resize(static_cast<std::size_t>(campos[j].tamanho), ' ');
      b += v;
    }
  }
  b += '\x1A';
  std::ofstream(arquivo, std::ios::binary) << b;
}

}  // namespace importacao::teste
