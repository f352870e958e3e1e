/*
 * Turns a spreadsheet file into a Planilha, a sparse map of display texts keyed by row and column,
 * both counted from 1. LePlanilha picks the reader by extension: LeXlsx walks the zipped XML
 * parts, LeXls goes through freexl and LeCsv parses the text itself. All three store through
 * Planilha::define, with numbers from typed cells passing through TextoDoNumero and dates through
 * one short format, so a caller sees the same kind of text whatever the source. Files that cannot
 * be opened or understood raise PlanilhaInvalida with a message naming the path.
 */
#include "finance/cartoes/Planilha.h"

#include <freexl.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "fiscal/xml/DocumentoXml.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace cartoes {

// A position that was never defined reads as empty text, so callers need no bounds check; blank
// cells and cells beyond the sheet look the same.
std::string Planilha::celula(int linha, int coluna) const {
  const auto it = celulas_.find({linha, coluna});
  return it == celulas_.end() ? std::string() : it->second;
}

// Empty text is dropped before it touches the map or linhas_. Trailing blank rows therefore don't
// extend the row count, and defining a cell again with empty text keeps its earlier value.
void Planilha::define(int linha, int coluna, std::string texto) {
  if (texto.empty()) return;
  celulas_[{linha, coluna}] = std::move(texto);
  linhas_ = std::max(linhas_, linha);
}

std::string TextoDoNumero(double v) {
  // The finite test and the 1e15 limit must come before the cast, since converting an infinite or
  // oversized double to long long is undefined.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char b[64];
  // to_chars without a precision writes the shortest text that reads back as the same double, so
  // 0.1 doesn't become a long tail of digits; it ignores the locale, hence the swap of the point
  // below.
  const auto r = std::to_chars(b, b + sizeof b, v);
  std::string s(b, r.ptr);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

namespace {

std::string minusculas(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::string data(const rtl::Date& d) { return rtl::FormatDateTime(rtl::kShortDateFormat, d); }

// ------------------------------------------------------------------------- xlsx

std::string parte(zip_t* z, const std::string& nome, bool exigida, const std::string& caminho) {
  zip_stat_t st;
  // A missing optional part comes back as empty text, which LeXlsx takes as "not present"; a
  // missing required one throws.
  if (zip_stat(z, nome.c_str(), 0, &st) != 0) {
    if (exigida) throw PlanilhaInvalida("O arquivo " + caminho + " não é uma planilha xlsx válida (falta " + nome + ").");
    return {};
  }
  zip_file_t* f = zip_fopen(z, nome.c_str(), 0);
  if (!f) throw PlanilhaInvalida("Não foi possivel ler " + nome + " de " + caminho + ".");
  std::string s(static_cast<std::size_t>(st.size), '\0');
  const auto n = zip_fread(f, s.data(), st.size);
  zip_fclose(f);
  // A short read is refused as well as a failed one, otherwise the tail of the buffer would stay
  // filled with zero bytes and reach the XML parser.
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size)
    throw PlanilhaInvalida("Não foi possivel ler " + nome + " de " + caminho + ".");
  return s;
}

// Visits `no`, its following siblings and their descendants in document order. A matching element
// is handed to `f` and not searched further, so a match nested inside another match is not
// reported.
template <typename F>
void cadaElemento(const xmlNode* no, std::string_view nome, F&& f) {
  for (const xmlNode* n = no; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (fiscal::NomeLocal(n) == nome)
      f(n);
    else
      cadaElemento(n->children, nome, f);
  }
}
// Looks at direct children only, unlike cadaElemento, and gives null when none has the name.
const xmlNode* filho(const xmlNode* no, std::string_view nome) {
  for (const xmlNode* n = no->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && fiscal::NomeLocal(n) == nome) return n;
  return nullptr;
}
std::string atributo(const xmlNode* no, std::string_view nome) {
  std::string v;
  fiscal::AtributoDe(no, nome, v);
  return v;
}
// The r:id attribute lives in the relationships namespace; AtributoDe reads plain ones.
std::string idRelacao(const xmlNode* no) {
  for (const xmlAttr* a = no->properties; a; a = a->next)
    if (std::string_view(reinterpret_cast<const char*>(a->name)) == "id" && a->children && a->children->content)
      return reinterpret_cast<const char*>(a->children->content);
  return {};
}

// Tells whether a number format shows a calendar date. Ids in the built-in ranges are decided at
// once; others are looked up among the workbook's own formats, and an unknown id counts as a plain
// number.
bool formatoDeData(int id, const std::map<int, std::string>& proprios) {
  // The ranges take in the time formats too, which the next line removes: 14 and 22 are dates,
  // while 20 and 46 are not.
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
    return id != 18 && id != 19 && id != 20 && id != 21 && id != 45 && id != 46 && id != 47;  // times only
  const auto it = proprios.find(id);
  if (it == proprios.end()) return false;
  // Letters outside quotes, escapes and [..] sections: a day or a year makes it a date.
  std::string s;
  // Skipping these sections matters because their letters mislead: "[Red]0.00" has a "d" only
  // inside the brackets and is reduced to "0.00", no date, while "dd/mm/yyyy" survives whole.
  bool aspas = false, colchete = false;
  for (std::size_t i = 0; i < it->second.size(); ++i) {
    const char ch = it->second[i];
    if (ch == '"') aspas = !aspas;
    else if (!aspas && ch == '[') colchete = true;
    else if (!aspas && ch == ']') colchete = false;
    else if (!aspas && ch == '\\') ++i;
    else if (!aspas && !colchete) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return s.find('d') != std::string::npos || s.find('y') != std::string::npos;
}

// Splits a cell reference into row and column, reading the letters as a base 26 number with A as
// 1: "AB12" gives column 1*26+2 = 28 and row 12. Text without letters or digits leaves a 0, which
// LeXlsx uses to skip the cell.
std::pair<int, int> referencia(const std::string& r) {
  int col = 0, lin = 0;
  std::size_t i = 0;
  for (; i < r.size() && std::isalpha(static_cast<unsigned char>(r[i])); ++i)
    col = col * 26 + (std::toupper(static_cast<unsigned char>(r[i])) - 'A' + 1);
  for (; i < r.size() && std::isdigit(static_cast<unsigned char>(r[i])); ++i) lin = lin * 10 + (r[i] - '0');
  return {lin, col};
}

}  // namespace

Planilha LeXlsx(const std::string& caminho) {
  int erro = 0;
  zip_t* z = zip_open(caminho.c_str(), ZIP_RDONLY, &erro);
  if (!z) throw PlanilhaInvalida("O arquivo " + caminho + " não é uma planilha xlsx válida.");
  // Closes the archive on every way out, exceptions included; zip_discard suits a file opened only
  // for reading, as it writes nothing back.
  struct Fecha {
    zip_t* z;
    ~Fecha() { zip_discard(z); }
  } fecha{z};
  try {
    // The first sheet of the workbook, through its relationship.
    const fiscal::TDocumentoXml livro(parte(z, "xl/workbook.xml", true, caminho));
    std::string rid;
    cadaElemento(livro.Raiz(), "sheet", [&](const xmlNode* n) {
      if (rid.empty()) rid = idRelacao(n);
    });
    // Used when the workbook has no relationships part or the sheet's id matches none of them.
    std::string alvo = "worksheets/sheet1.xml";
    const std::string rels = parte(z, "xl/_rels/workbook.xml.rels", false, caminho);
    if (!rels.empty() && !rid.empty()) {
      const fiscal::TDocumentoXml r(rels);
      cadaElemento(r.Raiz(), "Relationship", [&](const xmlNode* n) {
        if (atributo(n, "Id") == rid) alvo = atributo(n, "Target");
      });
    }
    // A target may be absolute or relative to xl/: "/xl/worksheets/sheet1.xml" loses its slash and
    // "worksheets/sheet1.xml" gains the folder, both naming the same zip entry.
    const std::string nomeFolha = alvo.rfind("/xl/", 0) == 0 ? alvo.substr(1) : "xl/" + alvo;

    std::vector<std::string> textos;
    const std::string sst = parte(z, "xl/sharedStrings.xml", false, caminho);
    if (!sst.empty()) {
      const fiscal::TDocumentoXml d(sst);
      // Cells refer to shared strings by position, so every "si" must add exactly one entry, even
      // an empty one.
      for (const xmlNode* n = d.Raiz()->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || fiscal::NomeLocal(n) != "si") continue;
        std::string t;
        // Rich text is split over several "t" runs, joined here; those under "rPh" are phonetic
        // hints and not part of the cell's text.
        cadaElemento(n->children, "t", [&](const xmlNode* x) {
          if (fiscal::NomeLocal(fiscal::PaiDe(x)) != "rPh") t += fiscal::TextoDe(x);
        });
        textos.push_back(t);
      }
    }
    // One flag per cell format, in file order, because a cell's "s" attribute is an index into
    // cellXfs. The custom formats have to be collected first, as formatoDeData consults them.
    std::vector<bool> estiloData;
    const std::string estilos = parte(z, "xl/styles.xml", false, caminho);
    if (!estilos.empty()) {
      const fiscal::TDocumentoXml d(estilos);
      std::map<int, std::string> proprios;
      cadaElemento(d.Raiz(), "numFmt", [&](const xmlNode* n) {
        proprios[std::atoi(atributo(n, "numFmtId").c_str())] = atributo(n, "formatCode");
      });
      cadaElemento(d.Raiz(), "cellXfs", [&](const xmlNode* xfs) {
        for (const xmlNode* n = xfs->children; n; n = n->next)
          if (n->type == XML_ELEMENT_NODE && fiscal::NomeLocal(n) == "xf")
            estiloData.push_back(formatoDeData(std::atoi(atributo(n, "numFmtId").c_str()), proprios));
      });
    }

    Planilha p;
    const fiscal::TDocumentoXml folha(parte(z, nomeFolha, true, caminho));
    cadaElemento(folha.Raiz(), "c", [&](const xmlNode* n) {
      const auto [lin, col] = referencia(atributo(n, "r"));
      if (lin <= 0 || col <= 0) return;
      const std::string tipo = atributo(n, "t");
      const xmlNode* v = filho(n, "v");
      const std::string valor = v ? fiscal::TextoDe(v) : std::string();
      if (tipo == "s") {
        const auto i = static_cast<std::size_t>(std::atol(valor.c_str()));
        // An empty value would convert to index 0 and pick up the first string, so it is tested
        // apart; an index past the table leaves the cell blank.
        if (!valor.empty() && i < textos.size()) p.define(lin, col, textos[i]);
      } else if (tipo == "inlineStr") {
        if (const xmlNode* is = filho(n, "is")) {
          std::string t;
          cadaElemento(is->children, "t", [&](const xmlNode* x) { t += fiscal::TextoDe(x); });
          p.define(lin, col, t);
        }
      } else if (tipo == "str" || tipo == "e") {
        p.define(lin, col, valor);
      } else if (tipo == "b") {
        p.define(lin, col, valor == "1" ? "Verdadeiro" : "Falso");
      } else if (!valor.empty()) {
        double d = 0;
        const auto r = std::from_chars(valor.data(), valor.data() + valor.size(), d);
        // The whole text has to be consumed: "12abc" stops early and rejects the file instead of
        // passing as 12.
        if (r.ec != std::errc() || r.ptr != valor.data() + valor.size()) throw PlanilhaInvalida("Valor invalido na celula " + atributo(n, "r") + " de " + caminho + ".");
        const auto s = static_cast<std::size_t>(std::atoi(atributo(n, "s").c_str()));
        // Dates are stored as day serials with the time as the fraction, so the floor keeps the
        // day alone: 45000.75 becomes 45000.
        if (s < estiloData.size() && estiloData[s])
          p.define(lin, col, data(rtl::Date::fromSerial(static_cast<std::int64_t>(std::floor(d)))));
        else
          p.define(lin, col, TextoDoNumero(d));
      }
    });
    return p;
  } catch (const fiscal::EXmlInvalido& e) {
    // XML errors are turned into the exception the rest of the reader throws, keeping the parser's
    // own message at the end.
    throw PlanilhaInvalida("O arquivo " + caminho + " não é uma planilha xlsx válida: " + e.what());
  }
}

Planilha LeXls(const std::string& caminho) {
  const void* h = nullptr;
  if (freexl_open(caminho.c_str(), &h) != FREEXL_OK)
    throw PlanilhaInvalida("O arquivo " + caminho + " não é uma planilha xls válida.");
  struct Fecha {
    const void* h;
    ~Fecha() { freexl_close(h); }
  } fecha{h};
  unsigned int linhas = 0;
  unsigned short colunas = 0;
  if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
    throw PlanilhaInvalida("O arquivo " + caminho + " não tem uma planilha legivel.");
  Planilha p;
  for (unsigned int i = 0; i < linhas; ++i)
    for (unsigned short j = 0; j < colunas; ++j) {
      FreeXL_CellValue c;
      if (freexl_get_cell_value(h, i, j, &c) != FREEXL_OK) continue;
      // freexl counts rows and columns from 0, Planilha from 1.
      const int lin = static_cast<int>(i) + 1, col = j + 1;
      switch (c.type) {
        case FREEXL_CELL_INT: p.define(lin, col, std::to_string(c.value.int_value)); break;
        case FREEXL_CELL_DOUBLE: p.define(lin, col, TextoDoNumero(c.value.double_value)); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME: p.define(lin, col, c.value.text_value ? c.value.text_value : ""); break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
          if (c.value.text_value) {
            // freexl delivers dates as ISO text; the first ten characters are the day, so
            // "2024-03-05 10:20:00" is cut to "2024-03-05" before being put in the short format.
            const auto d = rtl::parseIsoDate(std::string(c.value.text_value).substr(0, 10));
            p.define(lin, col, data(d));
          }
          break;
        default: break;
      }
    }
  return p;
}

namespace {

bool utf8Valido(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow: 0xE3 shifted right by 4 is 14, so
    // two are expected. A stray continuation byte gives -1.
    const int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // Also catches a sequence cut off by the end of the text; with n = 0 the test can't fail, as i
    // is already inside.
    if (n < 0 || i + static_cast<std::size_t>(n) >= s.size()) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 2) return false;
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}
// Latin-1 codes equal the Unicode ones, so each byte from 0x80 up becomes two: 0xE3 (ã) gives 0xC3
// 0xA3.
std::string deLatin1(const std::string& s) {
  std::string r;
  for (const char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      r += ch;
    } else {
      r += static_cast<char>(0xC0 | (b >> 6));
      r += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return r;
}

}  // namespace

// Takes the file's content, not its path. The byte order mark is removed first, or it would stick
// to the text of the first cell, and text that isn't UTF-8 is read as Latin-1.
Planilha LeCsv(const std::string& bruto) {
  std::string s = bruto.rfind("\xEF\xBB\xBF", 0) == 0 ? bruto.substr(3) : bruto;
  if (!utf8Valido(s)) s = deLatin1(s);
  // The separator: ";" when one stands outside quotes, else ",".
  char sep = ',';
  // The whole text is scanned, so a single unquoted ";" anywhere settles it and commas stay inside
  // the fields, as in "10,50;20".
  for (bool aspas = false; const char ch : s) {
    if (ch == '"') aspas = !aspas;
    if (!aspas && ch == ';') {
      sep = ';';
      break;
    }
  }
  Planilha p;
  int lin = 1, col = 1;
  std::string campo;
  bool aspas = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    if (aspas) {
      // Inside quotes a doubled quote stands for one, while separators and line breaks are
      // ordinary text, so a field may span several lines.
      if (ch == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        campo += '"';
        ++i;
      } else if (ch == '"') {
        aspas = false;
      } else {
        campo += ch;
      }
    } else if (ch == '"') {
      aspas = true;
    } else if (ch == sep) {
      // The column advances even when define drops an empty field: in "a;;b" the "b" still lands
      // in column 3.
      p.define(lin, col++, campo);
      campo.clear();
    } else if (ch == '\r' || ch == '\n') {
      p.define(lin, col, campo);
      campo.clear();
      // CR LF counts as one line end; without this skip each row would be followed by a blank one.
      if (ch == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      ++lin;
      col = 1;
    } else {
      campo += ch;
    }
  }
  // Stores the last field when the text doesn't end in a line break; after a final line break the
  // field is empty and define ignores it.
  p.define(lin, col, campo);
  return p;
}

Planilha LePlanilha(const std::string& caminho) {
  const auto ponto = caminho.find_last_of('.');
  // The extension keeps its dot and is lowered, so "VENDAS.XLSX" is accepted; a path without a dot
  // falls through to the final error.
  const std::string ext = ponto == std::string::npos ? "" : minusculas(caminho.substr(ponto));
  if (ext == ".xlsx") return LeXlsx(caminho);
  if (ext == ".xls") return LeXls(caminho);
  if (ext == ".csv") {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) throw PlanilhaInvalida("Não foi possivel abrir o arquivo " + caminho + ".");
    std::stringstream b;
    b << f.rdbuf();
    return LeCsv(b.str());
  }
  throw PlanilhaInvalida("O arquivo " + caminho + " não é .xls, .xlsx ou .csv.");
}

}  // namespace cartoes
