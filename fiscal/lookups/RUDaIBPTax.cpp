/*
 * Turns a semicolon-separated tax table into rows that can be searched and exported, and asks a
 * web API about single products or services. A file, a text or a download ends up as UTF-8 lines
 * in Arquivo, which CarregarItens parses into Itens. Searches and exports throw while Itens is
 * empty, so a load has to come first. The API calls leave the table alone: they check the
 * settings, send a query URL and read the flat answer into a result object.
 */
#include "fiscal/lookups/RUDaIBPTax.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "platform/net/http.h"

namespace fiscal {
namespace {

// The byte order mark selects the decoding and is removed. Bytes without a mark are read as code
// page 1252, one character per byte, so UTF-8 is recognised only by its mark.
std::string paraUtf8(const std::string& bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  if (bytes.rfind("\xFF\xFE", 0) == 0) return Utf16ParaUtf8(bytes.substr(2), false);
  if (bytes.rfind("\xFE\xFF", 0) == 0) return Utf16ParaUtf8(bytes.substr(2), true);
  std::string r;
  for (unsigned char c : bytes) r += c < 0x80 ? std::string(1, static_cast<char>(c)) : ByteCp1252ParaUtf8(c);
  return r;
}

// UTF-8 to code page 1252 (Latin-1 range; anything else "?").
std::string paraCp1252(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      r += static_cast<char>(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      // The lead byte gives five bits and the next one six: "ç" is C3 A7, so 3 << 6 | 0x27 = 0xE7,
      // the single byte written.
      const unsigned cp = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      r += cp < 0x100 ? static_cast<char>(cp) : '?';
      i += 2;
    } else {
      r += '?';
      // Skips the whole sequence so that one character yields one "?". A stray continuation byte
      // advances by one, and a jump past the end just ends the loop.
      i += (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    }
  }
  return r;
}

std::vector<std::string> linhasDe(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    r.push_back(l);
  }
  return r;
}

rtl::Date data(const std::string& t) {
  const std::string s = Trim(t);
  // Accepts dd/mm/yyyy only: "05/03/2024" becomes {2024, 3, 5}. Any other shape, a part that is no
  // number or a date refused by isValid gives the default date, not an error.
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return {};
  const auto d = LerInteiro(s.substr(0, 2)), m = LerInteiro(s.substr(3, 2)), a = LerInteiro(s.substr(6, 4));
  if (!d || !m || !a) return {};
  rtl::Date r{static_cast<int>(*a), static_cast<int>(*m), static_cast<int>(*d)};
  return r.isValid() ? r : rtl::Date{};
}

bool mesmoTexto(const std::string& a, const std::string& b) { return UpperAscii(Trim(a)) == UpperAscii(Trim(b)); }

bool confere(const std::string& codigoLinha, const std::string& codigo, bool parcial) {
  // A partial search looks anywhere in the row's code, not just at its start: "0101" matches
  // "22010100". A blank code matches every row when partial, but only blank codes when exact.
  const std::string a = UpperAscii(Trim(codigoLinha)), b = UpperAscii(Trim(codigo));
  return parcial ? a.find(b) != std::string::npos : a == b;
}

// A rate as a plain number with "." and no trailing zeros ("13.45", "4.2", "0").
std::string simples(rtl::Decimal v, char separador = '.') {
  // The point stops the zero removal before the integer part: "10.0000" becomes "10." and then
  // "10". The separator is swapped last because the earlier steps look for ".".
  std::string t = v.plain(4);
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  if (separador != '.') std::replace(t.begin(), t.end(), '.', separador);
  return t;
}

std::string codificaUrl(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') r += static_cast<char>(c);
    else r += '%', r += hex[c >> 4], r += hex[c & 15];
  }
  return r;
}

// The flat reading of an answer object: name=value per member.
std::vector<std::pair<std::string, std::string>> membros(const std::string& json) {
  // Cuts the text by simple replacement, which fits one level of members.
  // {"Codigo":"0101","Nacional":4.2} loses its braces, is split at each comma followed by a quote,
  // then loses its quotes and gets "=" for ":", leaving Codigo=0101 and Nacional=4.2.
  std::string t;
  for (char c : json)
    if (c != '{' && c != '}') t += c;
  t = SubstituirTodos(t, ",\"", "\n");
  std::string u;
  for (char c : t)
    if (c != '"') u += c == ':' ? '=' : c;
  std::vector<std::pair<std::string, std::string>> r;
  for (const auto& l : linhasDe(u)) {
    const auto p = l.find('=');
    if (p != std::string::npos) r.emplace_back(Trim(l.substr(0, p)), Trim(l.substr(p + 1)));
  }
  return r;
}

// The first member of that name wins. An absent one gives an empty text, which LerNumeroIBPTax
// turns into zero and data() into the default date.
std::string membro(const std::vector<std::pair<std::string, std::string>>& m, const char* nome) {
  for (const auto& [n, v] : m)
    if (SameTextAscii(n, nome)) return v;
  return {};
}

net::HttpResponse pega(const std::string& url, const net::TransferOptions& o) {
  net::HttpRequest q;
  q.url = url;
  return net::httpRequest(q, o);
}

}  // namespace

// Walks the line once, with i on the next unread character. The line a;"b;c"; gives three fields:
// a, then b;c because quotes protect the separator, then an empty one. An empty line gives no
// fields, which CarregarItens takes as the end of the table.
std::vector<std::string> DividirLinhaIBPTax(const std::string& linha) {
  std::vector<std::string> r;
  if (linha.empty()) return r;
  std::size_t i = 0;
  for (;;) {
    std::string campo;
    if (i < linha.size() && linha[i] == '"') {
      ++i;
      while (i < linha.size()) {
        if (linha[i] == '"') {
          if (i + 1 < linha.size() && linha[i + 1] == '"') {
            campo += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        campo += linha[i++];
      }
      while (i < linha.size() && linha[i] != ';') campo += linha[i++];
    } else {
      while (i < linha.size() && linha[i] != ';') campo += linha[i++];
    }
    r.push_back(campo);
    if (i >= linha.size()) break;
    ++i;  // the separator
    // A separator at the very end announces one more, empty field. Without this a row with a blank
    // last column would count 12 fields instead of 13 and be refused.
    if (i >= linha.size()) {
      r.emplace_back();
      break;
    }
    while (i < linha.size() && static_cast<unsigned char>(linha[i]) <= ' ') ++i;
  }
  return r;
}

// The last separator becomes the decimal point: "1.234,56" is read as 1234.56 and "13,45" as
// 13.45. A lone separator is therefore decimal too, so "1.234" is 1.234 and not 1234.
rtl::Decimal LerNumeroIBPTax(const std::string& texto) {
  std::string t = Trim(texto);
  const auto ultimo = t.find_last_of(".,");
  std::string s;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '.' || t[i] == ',') {
      if (i == ultimo) s += '.';
    } else {
      s += t[i];
    }
  }
  return rtl::Decimal::parsePlain(s).value_or(rtl::Decimal());
}

// A non-blank name reads that file, replacing what was loaded. A blank name downloads only while
// Arquivo is empty; otherwise nothing is parsed again and the result just tells whether Itens has
// rows.
bool TRUDaIBPTax::AbrirTabela(const std::filesystem::path& arquivo) {
  if (!Trim(arquivo.string()).empty()) {
    std::ifstream f(arquivo, std::ios::binary);
    // Thrown before Arquivo is assigned, so a file that cannot be opened leaves the loaded table
    // as it was.
    if (!f) throw ERUDaIBPTax("Arquivo informado \"" + arquivo.string() + "\" não encontrando!");
    Arquivo = linhasDe(paraUtf8(std::string(std::istreambuf_iterator<char>(f), {})));
    CarregarItens();
  } else if (Arquivo.empty()) {
    if (Trim(URLDownload).empty()) throw ERUDaIBPTax("URL para download da tabela IBPT não foi informada!");
    DownloadTabela();
  }
  return !Itens.empty();
}

// False means the text had lines but gave no rows. An empty text has no lines, and CarregarItens
// then throws instead.
bool TRUDaIBPTax::AbrirTabelaTexto(const std::string& conteudo) {
  Arquivo = linhasDe(paraUtf8(conteudo));
  return CarregarItens() > 0;
}

// Both checks come before Arquivo changes, so a refused download keeps the earlier lines and rows.
// True means the body was parsed, not that it gave rows; AbrirTabela tests Itens for that.
bool TRUDaIBPTax::DownloadTabela() {
  const std::string url = Trim(URLDownload);
  if (url.empty()) throw ERUDaIBPTax("URL do arquivo .csv não foi informado em \"URLDownload!\"");
  const auto r = pega(url, Opcoes);
  if (!r.ok()) throw ERUDaIBPTax("Download da tabela IBPT recusado pelo servidor: " + std::to_string(r.status));
  Arquivo = linhasDe(paraUtf8(r.body));
  CarregarItens();
  return true;
}

// Skips the first line as a header and returns the number of rows kept. Columns 0 to 3 are code,
// exception, kind and description, and 4 to 7 the rates. A malformed line is reported through
// OnErroImportacao, if set, and does not stop the load.
int TRUDaIBPTax::CarregarItens() {
  versao_.clear(), Fonte.clear(), chave_.clear();
  inicio_ = {}, fim_ = {};
  Itens.clear();
  if (Arquivo.empty()) throw ERUDaIBPTax("Arquivo de itens não foi baixado!");
  auto reporta = [this](const std::string& linha, const std::string& erro) {
    if (OnErroImportacao) OnErroImportacao(linha, erro);
  };
  // Validity, key, version and source come from the first data line and stand for the whole table.
  // If that line does not split into 13 columns they stay blank, even when rows load.
  if (Arquivo.size() > 1) {
    const auto m = DividirLinhaIBPTax(Arquivo[1]);
    if (m.size() == 13) {
      inicio_ = data(m[8]), fim_ = data(m[9]);
      chave_ = m[10], versao_ = m[11], Fonte = m[12];
    }
  }
  for (std::size_t i = 1; i < Arquivo.size(); ++i) {
    const std::string& linha = Arquivo[i];
    auto campos = DividirLinhaIBPTax(Trim(linha));
    if (campos.size() != 13) {
      std::string outra = linha;
      // Bare quotes around Ex end a quoted description early, so a later ";" splits it: "Bar "Ex"
      // 01; x" gives two fields and the row has one too many. Without the quotes of the first such
      // Ex the second split sees one field again.
      const auto p = outra.find("\"Ex\"");
      if (p != std::string::npos) outra.replace(p, 4, "Ex");
      campos = DividirLinhaIBPTax(outra);
    }
    // A line of blanks does not end the table: it is trimmed for the first split but not for the
    // second, which returns one field, so it is reported below and the loop goes on.
    if (campos.empty()) break;  // an empty line ends the table
    const int n = static_cast<int>(i);
    char msg[200];
    if (campos.size() < 3) {
      std::snprintf(msg, sizeof msg, "Linha %d: Registro inválido, quantidade de colunas \"%d\" diferente do esperado \"%d\"!",
                    n, static_cast<int>(campos.size()), 13);
      reporta(linha, msg);
      continue;
    }
    if (Trim(campos[2]).empty()) {
      std::snprintf(msg, sizeof msg, "Linha %d: Registro inválido, registro em branco!", n);
      reporta(linha, msg);
      continue;
    }
    if (campos.size() != 13) {
      std::snprintf(msg, sizeof msg, "Linha %d: Registro inválido, quantidade de colunas \"%d\" diferente do esperado \"%d\"!",
                    n, static_cast<int>(campos.size()), 13);
      reporta(linha, msg);
      continue;
    }
    TRUDaIBPTaxRegistro r;
    r.NCM = Trim(campos[0]);
    r.Excecao = Trim(campos[1]);
    const auto tipo = LerInteiro(Trim(campos[2]));
    // A kind that is not a number is reported, yet the row is kept with its code and exception,
    // the default kind and default rates. It counts in the result and searches can return it.
    if (!tipo) {
      Itens.push_back(r);
      reporta(linha, "Linha " + std::to_string(n + 1) + ": '" + Trim(campos[2]) + "' não é um valor inteiro válido");
      continue;
    }
    // Kinds out of range move to the nearest enum value: 5 becomes 2 (tabLST), -1 becomes 0
    // (tabNCM).
    r.Tabela = static_cast<TRUDaIBPTaxTabela>(std::clamp<std::int64_t>(*tipo, 0, 2));
    r.Descricao = Trim(campos[3]);
    r.FederalNacional = LerNumeroIBPTax(campos[4]);
    r.FederalImportado = LerNumeroIBPTax(campos[5]);
    r.Estadual = LerNumeroIBPTax(campos[6]);
    r.Municipal = LerNumeroIBPTax(campos[7]);
    Itens.push_back(r);
  }
  return static_cast<int>(Itens.size());
}

// Returns the first match in table order, or nullptr. A blank exception matches only rows without
// one. The pointer refers to an element of Itens, so it must not be used after a reload or another
// change to that vector.
const TRUDaIBPTaxRegistro* TRUDaIBPTax::Procurar(const std::string& codigo, const std::string& ex,
                                                 TRUDaIBPTaxTabela tabela, bool parcial) const {
  if (Itens.empty()) throw ERUDaIBPTax("Tabela de itens ainda não foi aberta!");
  for (const auto& r : Itens)
    if (confere(r.NCM, codigo, parcial) && mesmoTexto(r.Excecao, ex) && r.Tabela == tabela) return &r;
  return nullptr;
}

const TRUDaIBPTaxRegistro* TRUDaIBPTax::Procurar(const std::string& codigo, bool parcial) const {
  if (Itens.empty()) throw ERUDaIBPTax("Tabela de itens ainda não foi aberta!");
  for (const auto& r : Itens)
    if (confere(r.NCM, codigo, parcial)) return &r;
  return nullptr;
}

std::string TRUDaIBPTax::TextoExportado(TRUDaIBPTaxExporta tipo) const {
  if (Itens.empty()) throw ERUDaIBPTax("Tabela de itens ainda não foi aberta!");
  std::string s;
  auto campos = [](const TRUDaIBPTaxRegistro& r, char sep) {
    return std::vector<std::string>{r.NCM, r.Excecao, std::to_string(static_cast<int>(r.Tabela)),
                                    simples(r.FederalNacional, sep), simples(r.FederalImportado, sep),
                                    simples(r.Estadual, sep), simples(r.Municipal, sep), r.Descricao};
  };
  switch (tipo) {
    case exTXT:
      for (const auto& r : Itens) {
        auto w = [](std::string v, std::size_t n) {
          v = v.substr(0, n);
          return v + std::string(n - v.size(), ' ');
        };
        auto taxa = [](rtl::Decimal v) {
          // Writes the rate in hundredths without a point, padded to four digits: 13.45 becomes
          // "1345", and 4.2 becomes "420" and then "0420". Scaling raw() scales the value itself.
          std::string t = simples(rtl::Decimal::fromRaw(v.raw() * 100));
          return t.size() >= 4 ? t.substr(0, 4) : std::string(4 - t.size(), '0') + t;
        };
        s += w(r.NCM, 10) + w(r.Excecao, 2) + std::to_string(static_cast<int>(r.Tabela)) + taxa(r.FederalNacional) +
             taxa(r.FederalImportado) + taxa(r.Estadual) + taxa(r.Municipal) + w(r.Descricao, 400) + "\r\n";
      }
      break;
    case exCSV:
      for (const auto& r : Itens) {
        for (const auto& c : campos(r, '.')) s += "\"" + c + "\";";
        s += "\r\n";
      }
      break;
    case exDSV:
      for (const auto& r : Itens) {
        const auto c = campos(r, '.');
        for (std::size_t i = 0; i < c.size(); ++i) s += (i ? ",\"" : "\"") + c[i] + "\"";
        s += "\r\n";
      }
      break;
    case exXML:
      // The declared encoding is that of the file Exportar writes, where code points below 256
      // become single bytes. The string returned here is still UTF-8.
      s = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax>";
      for (const auto& r : Itens) {
        const auto c = campos(r, '.');
        s += "<imposto><ncm>" + c[0] + "</ncm><ex>" + c[1] + "</ex><tabela>" + c[2] + "</tabela><aliqFedNac>" + c[3] +
             "</aliqFedNac><aliqFedImp>" + c[4] + "</aliqFedImp><aliqEst>" + c[5] + "</aliqEst><aliqMun>" + c[6] +
             "</aliqMun><descricao>" + EscaparTextoXML(r.Descricao) + "</descricao></imposto>";
      }
      s += "</IBPTax>\r\n";
      break;
    case exHTML: {
      const char* cab[] = {"<html>", "<head>", "    <title>Tabela Imposto no Cupom</title>",
                           "    <style type=\"text/css\">", "        body{font-family: Arial;}",
                           "        th{color:white; font-size:8pt; background-color: black;}",
                           "        tr{font-size:8pt;}", "        tr:nth-child(2n+1) {background-color: #DCDCDC;}",
                           "    </style>", "</head>", "<body>", "    <table>", "        <tr>",
                           "          <th>NCM</th>", "          <th>Exceção</th>", "          <th>Tabela</th>",
                           "          <th>Aliq. Federal Nacional</th>", "          <th>Aliq. Federal Importado</th>",
                           "          <th>Aliq. Estadual</th>", "          <th>Aliq. Municipal</th>",
                           "          <th>Descrição</th>", "        </tr>"};
      for (const char* l : cab) s += std::string(l) + "\r\n";
      for (const auto& r : Itens) {
        auto c = campos(r, ',');
        c[7] = EscaparTextoXML(r.Descricao);
        s += "<tr>\r\n";
        for (const auto& v : c) s += "<td>" + v + "</td>\r\n";
        s += "</tr>\r\n";
      }
      s += "    </table>\r\n</body>\r\n</html>\r\n\r\n";
      break;
    }
  }
  return s;
}

void TRUDaIBPTax::Exportar(const std::filesystem::path& arquivo, TRUDaIBPTaxExporta tipo) const {
  // The text is built before the file is opened, so an empty table throws without truncating an
  // existing file.
  const std::string t = paraCp1252(TextoExportado(tipo));
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  if (!f.write(t.data(), static_cast<std::streamsize>(t.size())))
    throw ERUDaIBPTax("Não foi possível gravar " + arquivo.string());
}

// The delimiter follows each field, the last one included. With "|" and no quotes a row may start
// 01012100||0|13.45|, where the empty second field means no exception.
void TRUDaIBPTax::Exportar(const std::filesystem::path& arquivo, const std::string& delimitador, bool quoted) const {
  if (Itens.empty()) throw ERUDaIBPTax("Tabela de itens ainda não foi aberta!");
  std::string s;
  for (const auto& r : Itens) {
    for (const auto& c : {r.NCM, r.Excecao, std::to_string(static_cast<int>(r.Tabela)), simples(r.FederalNacional),
                          simples(r.FederalImportado), simples(r.Estadual), simples(r.Municipal), r.Descricao})
      s += (quoted ? "\"" + c + "\"" : c) + delimitador;
    s += "\r\n";
  }
  const std::string t = paraCp1252(s);
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  if (!f.write(t.data(), static_cast<std::streamsize>(t.size())))
    throw ERUDaIBPTax("Não foi possível gravar " + arquivo.string());
}

// Runs first in both API calls, so no request leaves without these settings. The CNPJ may carry
// punctuation, since only its digits are checked; an empty text from ValidarCNPJ means it is
// valid.
void TRUDaIBPTax::checaAPI() const {
  if (Trim(Token).empty()) throw ERUDaIBPTax("Token não foi configurado no componente RUDaIBPTax.");
  if (Trim(CNPJEmpresa).empty()) throw ERUDaIBPTax("CNPJ não foi configurado no componente RUDaIBPTax.");
  if (!ValidarCNPJ(SomenteNumeros(CNPJEmpresa)).empty()) throw ERUDaIBPTax("CNPJ configurado é inválido.");
}

namespace {
// Fills the fields both result types share; EX and Tipo belong to one type each and are read by
// the callers. Missing members become blank, zero or the default date without an error, so JSON
// keeps the raw body for comparison.
template <class DTO>
void leResposta(DTO& d, const std::string& corpo) {
  d.JSON = corpo;
  const auto m = membros(corpo);
  d.Codigo = membro(m, "Codigo");
  d.UF = membro(m, "UF");
  d.Descricao = membro(m, "Descricao");
  d.Nacional = LerNumeroIBPTax(membro(m, "Nacional"));
  d.Estadual = LerNumeroIBPTax(membro(m, "Estadual"));
  d.Municipal = LerNumeroIBPTax(membro(m, "Municipal"));
  d.Importado = LerNumeroIBPTax(membro(m, "Importado"));
  d.VigenciaInicio = data(membro(m, "VigenciaInicio"));
  d.VigenciaFim = data(membro(m, "VigenciaFim"));
  d.Chave = membro(m, "Chave");
  d.Versao = membro(m, "Versao");
  d.Fonte = membro(m, "Fonte");
  d.Valor = LerNumeroIBPTax(membro(m, "Valor"));
  d.ValorTributoNacional = LerNumeroIBPTax(membro(m, "ValorTributoNacional"));
  d.ValorTributoEstadual = LerNumeroIBPTax(membro(m, "ValorTributoEstadual"));
  d.ValorTributoMunicipal = LerNumeroIBPTax(membro(m, "ValorTributoMunicipal"));
  d.ValorTributoImportado = LerNumeroIBPTax(membro(m, "ValorTributoImportado"));
}

std::string valor(rtl::Decimal v) {
  // Zeros go only while a point is present: "10.50" becomes "10.5" and "10.00" becomes "10", not
  // "1".
  std::string t = v.plain(2);
  while (!t.empty() && t.back() == '0' && t.find('.') != std::string::npos) t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}
}  // namespace

TRUDaIBPTaxProdutoDTO TRUDaIBPTax::API_ConsultarProduto(const std::string& ncm, const std::string& uf, int excecao,
                                                        const std::string& codigoProprio, const std::string& descricao,
                                                        const std::string& unidade, rtl::Decimal valorUnitario,
                                                        const std::string& gtin) {
  checaAPI();
  if (Trim(ncm).empty()) throw ERUDaIBPTax("NCM não foi informado.");
  if (Trim(uf).empty()) throw ERUDaIBPTax("UF não foi informado.");
  if (excecao < 0) throw ERUDaIBPTax("Informe 0 quando não houver exceção ou o código da exceção.");
  if (Trim(URLAPI).empty()) throw ERUDaIBPTax("Endereço da API do IBPT não foi configurado.");
  std::vector<std::pair<std::string, std::string>> q = {
      {"token", Trim(Token)},   {"cnpj", SomenteNumeros(CNPJEmpresa)}, {"codigo", Trim(ncm)},
      {"uf", Trim(uf)},         {"ex", std::to_string(excecao)},       {"descricao", Trim(descricao)},
      {"unidadeMedida", Trim(unidade)}, {"valor", valor(valorUnitario)}, {"gtin", Trim(gtin)}};
  if (!Trim(codigoProprio).empty()) q.emplace_back("codigoInterno", Trim(codigoProprio));
  // The path begins with a slash, so URLAPI has to be given without one at its end.
  std::string url = Trim(URLAPI) + "/api/v1/produtos?";
  for (std::size_t i = 0; i < q.size(); ++i) url += (i ? "&" : "") + q[i].first + "=" + codificaUrl(q[i].second);
  const auto r = pega(url, Opcoes);
  if (!r.ok()) throw ERUDaIBPTax("A API do IBPT respondeu com erro " + std::to_string(r.status) + ": " + r.body);
  TRUDaIBPTaxProdutoDTO d;
  leResposta(d, r.body);
  // The body is split again because leResposta reads only the shared members. A missing or
  // non-numeric EX gives 0.
  d.EX = static_cast<int>(LerInteiro(membro(membros(r.body), "EX")).value_or(0));
  return d;
}

TRUDaIBPTaxServicoDTO TRUDaIBPTax::API_ConsultarServico(const std::string& codigo, const std::string& uf,
                                                        const std::string& descricao, const std::string& unidade,
                                                        rtl::Decimal valorUnitario) {
  checaAPI();
  if (Trim(codigo).empty()) throw ERUDaIBPTax("Código NBS/LC-116 não foi informado.");
  if (Trim(uf).empty()) throw ERUDaIBPTax("UF não foi informado.");
  if (Trim(URLAPI).empty()) throw ERUDaIBPTax("Endereço da API do IBPT não foi configurado.");
  const std::vector<std::pair<std::string, std::string>> q = {
      {"token", Trim(Token)}, {"cnpj", SomenteNumeros(CNPJEmpresa)}, {"codigo", Trim(codigo)}, {"uf", Trim(uf)},
      {"descricao", Trim(descricao)}, {"unidadeMedida", Trim(unidade)}, {"valor", valor(valorUnitario)}};
  std::string url = Trim(URLAPI) + "/api/v1/servicos?";
  for (std::size_t i = 0; i < q.size(); ++i) url += (i ? "&" : "") + q[i].first + "=" + codificaUrl(q[i].second);
  const auto r = pega(url, Opcoes);
  if (!r.ok()) throw ERUDaIBPTax("A API do IBPT respondeu com erro " + std::to_string(r.status) + ": " + r.body);
  TRUDaIBPTaxServicoDTO d;
  leResposta(d, r.body);
  d.Tipo = membro(membros(r.body), "Tipo");
  return d;
}

}  // namespace fiscal
