/*
 * Packs named byte blocks into one zlib stream and unpacks such a stream into a folder. Packing
 * builds the whole content in memory and compresses it in one call. Unpacking pulls the fields
 * through a streaming reader strictly in the order they were packed, since the format has no index
 * and each length tells where the next field starts. The reader's position is the only state, so a
 * field skipped or read twice shifts all that follow.
 */
#include "app/PacoteZib.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "platform/os/paths.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// Writes the low byte first whatever the machine's own order: 258 becomes 02 01 00 00.
void poeInteiro(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads the inflated content of a ".zib" file in order.
class LeitorZib {
 public:
  explicit LeitorZib(const fs::path& arquivo) : arquivo_(arquivo), in_(arquivo, std::ios::binary) {
    if (!in_) throw std::runtime_error("Não foi possível abrir o arquivo " + arquivo.string());
    if (inflateInit(&z_) != Z_OK) throw std::runtime_error("zlib indisponível");
  }
  ~LeitorZib() { inflateEnd(&z_); }
  LeitorZib(const LeitorZib&) = delete;
  LeitorZib& operator=(const LeitorZib&) = delete;

  [[noreturn]] void corrompido() const {
    throw std::runtime_error("Arquivo " + arquivo_.string() + " corrompido");
  }

  // Exactly `n` bytes into `dest`, or the archive is damaged.
  void le(char* dest, std::size_t n) {
    z_.next_out = reinterpret_cast<Bytef*>(dest);
    z_.avail_out = static_cast<uInt>(n);
    while (z_.avail_out > 0) {
      // The stream ended while bytes are still wanted. The end itself is no error when the same
      // call also filled the request, because the loop is then left before this test.
      if (fim_) corrompido();
      if (z_.avail_in == 0) {
        in_.read(entrada_, sizeof entrada_);
        z_.next_in = reinterpret_cast<Bytef*>(entrada_);
        z_.avail_in = static_cast<uInt>(in_.gcount());
        // The file ran out before the zlib stream announced its end, so the package was cut short.
        if (z_.avail_in == 0) corrompido();
      }
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) fim_ = true;
      else if (rc != Z_OK) corrompido();
    }
  }
  std::uint32_t inteiro() {
    unsigned char b[4];
    le(reinterpret_cast<char*>(b), 4);
    // The top byte is widened first because shifting an int of 128 or more by 24 would overflow
    // into the sign.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }

 private:
  fs::path arquivo_;
  std::ifstream in_;
  z_stream z_{};
  char entrada_[64 * 1024];
  bool fim_ = false;
};

bool nomeSimples(const std::string& nome) {
  return !nome.empty() && nome != "." && nome != ".." && os::safeFileName(nome) == nome;
}

}  // namespace

std::string CompactaZib(const std::vector<EntradaZib>& entradas) {
  std::string conteudo;
  poeInteiro(conteudo, static_cast<std::uint32_t>(entradas.size()));
  for (const EntradaZib& e : entradas) {
    poeInteiro(conteudo, static_cast<std::uint32_t>(e.nome.size()));
    conteudo += e.nome;
    poeInteiro(conteudo, static_cast<std::uint32_t>(e.dados.size()));
    conteudo += e.dados;
  }
  conteudo.push_back('\0');

  uLongf tamanho = compressBound(static_cast<uLong>(conteudo.size()));
  std::string saida(tamanho, '\0');
  if (compress2(reinterpret_cast<Bytef*>(saida.data()), &tamanho,
                reinterpret_cast<const Bytef*>(conteudo.data()), static_cast<uLong>(conteudo.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("Falha ao compactar o pacote");
  saida.resize(tamanho);
  return saida;
}

std::vector<fs::path> DescompactaZib(const fs::path& arquivo, const fs::path& pasta) {
  LeitorZib leitor(arquivo);
  std::vector<fs::path> escritos;
  const std::uint32_t quantos = leitor.inteiro();
  std::string bloco;
  for (std::uint32_t i = 0; i < quantos; ++i) {
    const std::uint32_t tamNome = leitor.inteiro();
    // Bounds the name before memory is set aside for it, so a damaged length cannot ask for
    // gigabytes.
    if (tamNome == 0 || tamNome > 1024) leitor.corrompido();
    std::string nome(tamNome, '\0');
    leitor.le(nome.data(), nome.size());
    if (!nomeSimples(nome))
      throw std::runtime_error("Arquivo " + arquivo.string() + " contém um nome inválido: " + nome);
    std::uint32_t restante = leitor.inteiro();
    const fs::path destino = pasta / nome;
    std::ofstream out(destino, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Não foi possível criar o arquivo " + destino.string());
    escritos.push_back(destino);
    constexpr std::uint32_t kBloco = 1024 * 1024;
    while (restante > 0) {
      // Data goes through in pieces of at most 1 MiB: 2.5 MiB are written as 1, 1 and 0.5, so
      // memory use doesn't follow the entry's size.
      const std::uint32_t n = restante < kBloco ? restante : kBloco;
      bloco.resize(n);
      leitor.le(bloco.data(), n);
      out.write(bloco.data(), n);
      restante -= n;
    }
    // Closing flushes the buffer, so a full disk shows up in the test below and not silently in
    // the destructor.
    out.close();
    if (!out) throw std::runtime_error("Não foi possível gravar o arquivo " + destino.string());
  }
  // Starts at 1 so that only a zero really read from the stream passes.
  char fim = 1;
  leitor.le(&fim, 1);
  if (fim != 0) leitor.corrompido();
  return escritos;
}

}  // namespace app
