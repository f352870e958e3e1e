/*
 * Reads a whole dBase file into memory and decodes it by offsets into that one string. The header
 * gives the record count, the header size and the record size; the field descriptors after it give
 * the widths by which every record is then cut. The sizes are checked against the file's length
 * before any record is touched, so the record loop needs no bounds checks of its own.
 */
#include "registry/import/LeitorDbf.h"

#include <iconv.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace importacao {

namespace {

// The format stores its numbers with the low byte first; they are put together byte by byte, so
// the machine's own order does not matter.
unsigned u16(const std::string& b, std::size_t i) {
  return static_cast<unsigned char>(b[i]) | static_cast<unsigned>(static_cast<unsigned char>(b[i + 1])) << 8;
}
unsigned long u32(const std::string& b, std::size_t i) {
  return u16(b, i) | static_cast<unsigned long>(u16(b, i + 2)) << 16;
}

std::string apara(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The text in UTF-8 from the table's code page; plain ASCII as it is.
std::string utf8(const std::string& s, const char* pagina) {
  bool ascii = true;
  for (unsigned char ch : s) ascii = ascii && ch < 0x80;
  if (ascii) return s;
  iconv_t cd = iconv_open("UTF-8", pagina);
  if (cd == reinterpret_cast<iconv_t>(-1)) return s;
  // One byte of these code pages becomes at most three in UTF-8, so four times the size is enough.
  // If the conversion fails, the text is returned as it was read.
  std::string in = s, out(s.size() * 4, '\0');
  char* pi = in.data();
  char* po = out.data();
  std::size_t ni = in.size(), no = out.size();
  const std::size_t r = iconv(cd, &pi, &ni, &po, &no);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return s;
  out.resize(out.size() - no);
  return out;
}

}  // namespace

Tabela LeDbf(const std::filesystem::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw std::runtime_error("Não foi possível abrir o arquivo " + arquivo.string() + ".");
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto invalido = [&] { return std::runtime_error("O arquivo " + arquivo.string() + " não é uma tabela dBase válida."); };
  // The smallest header is 32 bytes plus the byte that ends the field list.
  if (b.size() < 33) throw invalido();
  const unsigned char versao = static_cast<unsigned char>(b[0]) & 0x07;
  if (versao != 3 && versao != 4 && versao != 5) throw invalido();
  const unsigned long registros = u32(b, 4);
  const unsigned cabecalho = u16(b, 8), tamanho = u16(b, 10);
  const unsigned char driver = static_cast<unsigned char>(b[29]);
  const char* pagina = driver == 0x03 || driver == 0x57 || driver == 0x58 || driver == 0x59 ? "CP1252" : "CP850";
  if (cabecalho < 33 || cabecalho > b.size() || tamanho < 1) throw invalido();

  Tabela t;
  std::size_t posicao = 1;  // the deleted flag comes first in every record
  // Descriptors are 32 bytes each: a header of 97 bytes holds (97 - 33) / 32 = 2 fields.
  for (std::size_t p = 32; p + 32 <= cabecalho && b[p] != '\x0D'; p += 32) {
    Campo f;
    const std::string nome = b.substr(p, 11);
    f.nome = nome.substr(0, nome.find('\0'));
    f.tipo = b[p + 11];
    f.tamanho = static_cast<unsigned char>(b[p + 16]);
    f.decimais = static_cast<unsigned char>(b[p + 17]);
    posicao += static_cast<std::size_t>(f.tamanho);
    t.campos.push_back(f);
  }
  // A record may be longer than its fields together, but not shorter.
  if (t.campos.empty() || posicao > tamanho) throw invalido();
  if (cabecalho + registros * tamanho > b.size()) throw std::runtime_error("O arquivo " + arquivo.string() + " está incompleto.");
  for (unsigned long r = 0; r < registros; ++r) {
    const std::size_t inicio = cabecalho + r * tamanho;
    if (b[inicio] == '*') continue;
    std::vector<std::string> valores;
    std::size_t p = inicio + 1;
    for (const auto& f : t.campos) {
      std::string v = b.substr(p, static_cast<std::size_t>(f.tamanho));
      p += static_cast<std::size_t>(f.tamanho);
      if (f.tipo == 'C') {
        // The length 2 is needed: without it the string would end at the NUL and only blanks would
        // be trimmed.
        const auto fim = v.find_last_not_of(std::string(" \0", 2));
        v = fim == std::string::npos ? std::string() : utf8(v.substr(0, fim + 1), pagina);
      } else {
        v = apara(v);
      }
      valores.push_back(std::move(v));
    }
    t.registros.push_back(std::move(valores));
  }
  return t;
}

}  // namespace importacao
