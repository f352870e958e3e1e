/*
 * Loads the tax table from its semicolon-separated text file into memory and finds a product's
 * code in it. ConsultaNCM drives a lookup: it checks that the file exists, loads it into a table
 * of its own, checks the code's length and then searches; each of these failures shows a box and
 * returns nothing. Loading converts a line to UTF-8, splits it and trims the fields, so the search
 * compares trimmed text. No table is kept between lookups.
 */
#include "registry/products/TabelaIBPTax.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"

namespace produtos {
namespace {

// Quotes go along with the blanks, but only at the ends: "0101" in quotes followed by a carriage
// return gives 0101. Text made of nothing else gives an empty string.
std::string apara(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\"");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\"") - a + 1);
}

// The byte is taken as unsigned because a signed char above 0x7F would be negative and pass the
// test as ASCII.
std::string deCp1252(const std::string& s) {
  std::u32string u;
  for (unsigned char b : s) u += b < 0x80 ? static_cast<char32_t>(b) : rtl::Cp1252ToUnicode(b);
  return rtl::U32ToUtf8(u);
}

// An empty field between two separators is kept, so the positions hold, but getline yields nothing
// after a final separator: a;;b gives three fields, a; gives one.
std::vector<std::string> campos(const std::string& linha) {
  std::vector<std::string> r;
  std::stringstream ss(linha);
  std::string c;
  while (std::getline(ss, c, ';')) r.push_back(apara(c));
  return r;
}

std::string primeiro(db::Connection& c, const char* tabela, const char* coluna) {
  if (!schema::hasColumn(tabela, coluna)) return {};
  const auto r = c.query(std::string("SELECT ") + coluna + " AS v FROM " + tabela + " ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["v"].asString();
}

const char* kSolucaoArquivo =
    "Solução: Baixe do site do IBPT o arquivo TabelaIBPTax e cole no caminho indicado acima, caso não "
    "consiga ou não seja tecnicamente possivel entre em contato com o suporte e informe a mensagem de erro completa.";
const char* kSolucaoCodigo =
    "Solução: consulte seu escritorio de contabilidade, pois eles lhe informaram corretamente qual codigo NCM "
    "corresponde a este item em questão.";

}  // namespace

bool TabelaIBPTax::AbrirTabela(const std::filesystem::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) throw std::runtime_error("Arquivo informado \"" + arquivo.string() + "\" não encontrando!");
  // Cleared only once the file is open, so a failed open leaves the earlier items in place.
  itens_.clear();
  std::string linha;
  bool cabecalho = true;
  while (std::getline(f, linha)) {
    if (cabecalho) {
      cabecalho = false;
      continue;
    }
    const auto c = campos(deCp1252(linha));
    // The item takes c[0] to c[7], hence the eight fields; shorter lines and lines without a code
    // are skipped without an error.
    if (c.size() < 8 || c[0].empty()) continue;
    itens_.push_back({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
  }
  // The loop also stops at the normal end of the file; bad() tells a read error from that.
  if (f.bad()) throw std::runtime_error("Não foi possivel ler o arquivo " + arquivo.string());
  return !itens_.empty();
}

std::optional<ItemIBPT> TabelaIBPTax::Procurar(const std::string& codigo) const {
  if (itens_.empty()) throw std::runtime_error("Tabela de itens ainda não foi aberta!");
  const std::string alvo = apara(codigo);
  for (const auto& i : itens_)
    if (i.codigo == alvo) return i;
  return std::nullopt;
}

std::filesystem::path ArquivoIBPTax(db::Connection& c) {
  return os::workFolder() /
         ("TabelaIBPTax" + primeiro(c, "tempresa", "Estado") + primeiro(c, "tconf", "IBPTax") + ".csv");
}

std::string TextoMemoNCM(const ItemIBPT& i) {
  return i.descricao + "\nFed. Nac. " + i.nacional + "\nFed. Imp. " + i.importado + "\nEstadual " + i.estadual +
         "\nMunicipal " + i.municipal;
}

std::optional<ItemIBPT> ConsultaNCM(const std::filesystem::path& arquivo, const std::string& codigo) {
  if (!std::filesystem::exists(arquivo)) {
    ui::showMessage(ui::errorText("localizar o arquivo do IBPT", "não foi encontrado " + arquivo.string(),
                                  kSolucaoArquivo),
                    ui::Icon::Error);
    return std::nullopt;
  }
  TabelaIBPTax t;
  try {
    // An empty table joins the path of an unreadable one here; Procurar would throw on it outside
    // this try.
    if (!t.AbrirTabela(arquivo)) throw std::runtime_error("vazio");
  } catch (const std::exception&) {
    // Deleted so that the next lookup takes a fresh copy.
    std::error_code ec;
    // With the error_code a failed removal does not throw, so the box below still appears.
    std::filesystem::remove(arquivo, ec);
    ui::showMessage(ui::errorText("abrir o arquivo do IBPT", "não foi encontrado " + arquivo.string(),
                                  kSolucaoArquivo),
                    ui::Icon::Error);
    return std::nullopt;
  }
  if (codigo.size() <= 3) {
    ui::showMessage("Ação: Tentativa cadastrar o codigo NCM para produtos ou NBS para serviços.\n\nErro: o codigo "
                    "NCM para produtos ou NBS para serviços devem conter entre 4 e 9 digitos.\n\nSolução: consulte "
                    "seu escritorio de contabilidade, pois eles lhe informaram corretamente qual codigo NCM ou NBS "
                    "corresponde a este item em questão.",
                    ui::Icon::Error);
    return std::nullopt;
  }
  const auto i = t.Procurar(codigo);
  if (!i) {
    ui::showMessage(ui::errorText("localização do codigo NCM", "não foi possivel localizar o codigo digitado " + codigo,
                                  kSolucaoCodigo),
                    ui::Icon::Error);
    return std::nullopt;
  }
  return i;
}

}  // namespace produtos
