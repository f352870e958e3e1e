/*
 * Turns XML text into groups and typed field values over one libxml2 tree. Documento parses the
 * text when it has changed, rExtrai picks a group level by level and leaves it in Grupo, and the
 * field and attribute readers then search from Grupo, so a group has to be extracted before its
 * fields are read. Reading an element leaves a mark on its tree node, and NaoLidos later walks
 * those marks. The groups handed out are bare pointers into the tree, so none of them outlives the
 * next parse.
 */
#include "fiscal/xml/fscLeitor.h"

#include <libxml/tree.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/rtl/plain_number.h"

namespace fiscal {
namespace {

// Guards gTratarCampoLido, because a std::function must not be copied in one thread while another
// assigns it.
std::mutex gHookMutex;
TTratarCampoLido gTratarCampoLido;
std::atomic<bool> gTemTratarCampoLido{false};  // read on every field: no lock while unset

// The reader marks every element it reads, so that what it left out can be named.
void* const kLido = reinterpret_cast<void*>(1);
// _private is the field libxml2 leaves to the application. The mark lives in the tree itself, so
// it goes away with the document.
void Marcar(const xmlNode* n) {
  if (n) const_cast<xmlNode*>(n)->_private = kLido;
}

bool EhElemento(const xmlNode* n) { return n && n->type == XML_ELEMENT_NODE; }

// Returns a view into the caller's text, with no copy. The cast to unsigned matters: as signed
// chars, the bytes of accented UTF-8 letters would be negative and be trimmed as blanks.
std::string_view SemEspacos(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  return t;
}

// The next element after `n` in document order without entering `n`, within `raiz`.
const xmlNode* ProximoFora(const xmlNode* n, const xmlNode* raiz) {
  // Climbs to the parent when no element sibling follows and stops at `raiz`, so a search never
  // leaves its group. In <a><b><c/></b><d/></a>, going on from c within a climbs to b and finds d.
  // Starting at `raiz` itself gives null.
  for (; n && n != raiz; n = n->parent) {
    for (const xmlNode* s = n->next; s; s = s->next)
      if (EhElemento(s)) return s;
  }
  return nullptr;
}

// The next element after `n` in document order, entering `n`, within `raiz`.
const xmlNode* Proximo(const xmlNode* n, const xmlNode* raiz) {
  for (const xmlNode* c = n->children; c; c = c->next)
    if (EhElemento(c)) return c;
  return ProximoFora(n, raiz);
}

// Element names are interned in the document's dictionary: a name it does not hold is
// in no element, and one it holds is compared by address.
const xmlChar* NomeInterno(const xmlNode* n, std::string_view nome) {
  // A document without a dictionary also gives null, which rExtrai takes as not found. The lookup
  // is exact in letter case.
  if (!n || !n->doc || !n->doc->dict) return nullptr;
  return xmlDictExists(n->doc->dict, reinterpret_cast<const xmlChar*>(nome.data()), static_cast<int>(nome.size()));
}

bool MesmoNome(const xmlNode* n, std::string_view nome) { return NomeLocal(n) == nome; }

// Changes ASCII letters only ('a' 97 becomes 65, 'A'); the bytes of accented letters pass
// unchanged.
char Maiuscula(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

bool MesmoNomeSemCaixa(const xmlNode* n, std::string_view nome) {
  const xmlChar* a = n->name;
  if (!a) return false;
  // The test for a[i] being zero ends the loop at the terminator of a shorter element name, before
  // anything beyond it is read.
  for (std::size_t i = 0; i < nome.size(); ++i)
    if (!a[i] || Maiuscula(a[i]) != Maiuscula(static_cast<unsigned char>(nome[i]))) return false;
  // The element name has to end here too, or "ide" would match any longer name that begins with
  // it.
  return a[nome.size()] == 0;
}

// Being noreturn, it can end a conversion branch without a return value after it.
[[noreturn]] void Invalido(const xmlNode* no, const std::string& conteudo, const std::string& motivo) {
  throw EConvertError("Valor inválido em " + CaminhoDe(no) + ": \"" + conteudo + "\" " + motivo);
}

// Reads `n` digits from position `de`, counted from 1: in "2024-05-17", de 6 and n 2 read indexes
// 5 and 6 and give 5. The exceptions carry an empty message on purpose: the parsing helpers do not
// know the element, and rCampo and rCampoDataHora recognise or replace it with one that names the
// path.
int Digitos(std::string_view c, std::size_t de, std::size_t n) {
  if (c.size() < de - 1 + n) throw EConvertError("");
  int v = 0;
  for (std::size_t i = de - 1; i < de - 1 + n; ++i) {
    if (c[i] < '0' || c[i] > '9') throw EConvertError("");
    v = v * 10 + (c[i] - '0');
  }
  return v;
}

rtl::Date Data(int ano, int mes, int dia) {
  rtl::Date d{ano, mes, dia};
  if (!d.isValid()) throw EConvertError("");
  return d;
}

rtl::Time Hora(int h, int m, int s) {
  rtl::Time t{h, m, s, 0};
  if (!t.isValid()) throw EConvertError("");
  return t;
}

// "yyyy-mm-ddThh:mm[:ss][±hh:mm|Z]", or "dd/mm/yyyy[T| ]hh:mm:ss" as older answers write.
TDataHoraFuso DataHora(std::string_view c) {
  TDataHoraFuso r;
  // A slash anywhere selects the older day-first form, which carries no offset, so `fuso` stays
  // empty.
  if (c.find('/') != std::string_view::npos) {
    const rtl::Date d = Data(Digitos(c, 7, 4), Digitos(c, 4, 2), Digitos(c, 1, 2));
    const bool separado = c.size() >= 11 && (c[10] == 'T' || c[10] == ' ');
    // Position, from 1, of the hour: 12 after a separator, 11 when the time follows the year
    // directly.
    const std::size_t h = separado ? 12 : 11;
    r.dataHora = {d, Hora(Digitos(c, h, 2), Digitos(c, h + 3, 2), Digitos(c, h + 6, 2))};
    // Nothing may follow the seconds: "17/05/2024 10:20:30" has 19 characters, which is 12 + 7.
    if (c.size() != h + 7) throw EConvertError("");
    return r;
  }
  // The length is tested first, so the indexes up to 13 exist when they are looked at.
  if (c.size() < 16 || c[4] != '-' || c[7] != '-' || (c[10] != 'T' && c[10] != ' ') || c[13] != ':')
    throw EConvertError("");
  const rtl::Date d = Data(Digitos(c, 1, 4), Digitos(c, 6, 2), Digitos(c, 9, 2));
  // Index just past "hh:mm"; it moves to 19 when seconds are present, so that `resto` holds only
  // the offset. For "2024-05-17T10:20:30-03:00" that is "-03:00".
  std::size_t p = 16;
  int segundos = 0;
  if (c.size() >= 19 && c[16] == ':') {
    segundos = Digitos(c, 18, 2);
    p = 19;
  }
  r.dataHora = {d, Hora(Digitos(c, 12, 2), Digitos(c, 15, 2), segundos)};
  const std::string_view resto = c.substr(p);
  if (resto == "Z") {
    // Z is stored as a numeric offset, so callers meet a single form.
    r.fuso = "+00:00";
  } else if (!resto.empty()) {
    // Whatever remains must be exactly a sign, two digits, a colon and two digits. Fractional
    // seconds are therefore refused.
    if (resto.size() != 6 || (resto[0] != '+' && resto[0] != '-') || resto[3] != ':') throw EConvertError("");
    const int hh = Digitos(resto, 2, 2), mm = Digitos(resto, 5, 2);
    if (hh > 14 || mm > 59) throw EConvertError("");
    r.fuso = std::string(resto);
  }
  return r;
}

// A decimal whose separators may be "." or ",": the last one is the decimal point and
// the others are dropped. Anything but a sign, digits and separators is refused.
bool Decimal(std::string conteudo, int casas, bool floatIsIntString, double& saida) {
  // The minus is taken off here and applied to the result at the end, so the checks between see an
  // unsigned number. A leading plus is refused by the character test.
  const bool negativo = !conteudo.empty() && conteudo[0] == '-';
  if (negativo) conteudo.erase(0, 1);
  // At least one digit is required, otherwise a lone separator would get through.
  if (conteudo.empty() || conteudo.find_first_not_of("0123456789.,") != std::string::npos ||
      conteudo.find_first_of("0123456789") == std::string::npos)
    return false;
  // In this mode the text has no separator and its last `casas` digits are the decimals: with 2
  // places "1234" becomes "12.34". The padding comes first because the insert position, size minus
  // `casas`, must not fall below zero for short contents.
  if (floatIsIntString) {
    if (!SoDigitos(conteudo)) return false;
    conteudo = PreencherEsquerda(conteudo, casas);
    conteudo.insert(conteudo.size() - casas, ".");
  } else {
    // In "1.234,56" the comma is last, so the point is dropped and the result is 1234.56. A single
    // separator counts as the decimal point, so "1,234" reads as 1.234.
    const std::size_t ultimo = conteudo.find_last_of(".,");
    std::string limpo;
    for (std::size_t i = 0; i < conteudo.size(); ++i) {
      const char c = conteudo[i];
      if (c == '.' || c == ',') {
        if (i == ultimo) limpo += '.';
      } else {
        limpo += c;
      }
    }
    conteudo = limpo;
  }
  const auto v = rtl::parsePlainDouble(conteudo);
  if (!v || !std::isfinite(*v)) return false;
  saida = negativo ? -*v : *v;
  return true;
}

// Decimal uses this count only when FloatIsIntString is set; otherwise the text itself says where
// its decimals begin.
int CasasDecimais(TfscTipoCampo tipo) {
  switch (tipo) {
    case tcDe1: return 1;
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe5: return 5;
    case tcDe6: return 6;
    case tcDe7: return 7;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return -1;
  }
}

// Lets callers name an attribute as "Id=" as well as "Id".
std::string SemSinalIgual(std::string_view atributo) {
  std::string a = Trim(atributo);
  while (!a.empty() && (a.back() == '=' || a.back() == ' ')) a.pop_back();
  return a;
}

}  // namespace

void DefinirTratarCampoLido(TTratarCampoLido hook) {
  std::lock_guard lock(gHookMutex);
  // Set before the move below, which leaves `hook` unspecified. A reader that already sees true
  // still waits for the mutex, and rCampo tests its copy again in case the hook was removed
  // meanwhile.
  gTemTratarCampoLido = static_cast<bool>(hook);
  gTratarCampoLido = std::move(hook);
}

// Eleven entries, so that levels 1 to 10 index both vectors directly; entry 0 of FNivel is the
// document element.
TLeitor::TLeitor() : FNivel(11), buscas_(11) {}
TLeitor::~TLeitor() = default;
TLeitor::TLeitor(TLeitor&&) noexcept = default;
TLeitor& TLeitor::operator=(TLeitor&&) noexcept = default;

std::string SemMarcaDeOrdem(std::string texto) {
  if (texto.rfind("\xEF\xBB\xBF", 0) == 0)
    texto.erase(0, 3);
  else if (texto.rfind("\xFF\xFE", 0) == 0)
    texto = Utf16ParaUtf8(std::string_view(texto).substr(2), false);
  else if (texto.rfind("\xFE\xFF", 0) == 0)
    texto = Utf16ParaUtf8(std::string_view(texto).substr(2), true);
  return texto;
}

std::string LerArquivoXml(const std::string& caminho) {
  // Binary mode keeps the runtime from translating line ends, which would damage UTF-16 text
  // before it is converted.
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw std::runtime_error("Não foi possível abrir o arquivo " + caminho);
  std::stringstream ss;
  ss << f.rdbuf();
  return SemMarcaDeOrdem(ss.str());
}

bool TLeitor::CarregarArquivo(const std::string& caminhoArquivo) {
  const std::string texto = LerArquivoXml(caminhoArquivo);
  // Lines joined with CR LF, each line ending in one.
  std::string r;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    // CR, LF and CR LF each count as one break, so "a\nb" becomes "a\r\nb\r\n". Text that already
    // ends in a break gains no further line, and an empty file stays empty. The byte search is
    // valid because LerArquivoXml has already converted marked UTF-16 to UTF-8.
    std::size_t fim = texto.find_first_of("\r\n", inicio);
    if (fim == std::string::npos) fim = texto.size();
    r += texto.substr(inicio, fim - inicio) + "\r\n";
    if (fim < texto.size() && texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n')
      ++fim;
    inicio = fim + 1;
  }
  Arquivo = std::move(r);
  return true;
}

// Takes the bytes as they come: neither the byte-order mark nor the line ends are handled here,
// unlike in the overload that takes a path.
bool TLeitor::CarregarArquivo(std::istream& stream) {
  std::stringstream ss;
  ss << stream.rdbuf();
  Arquivo = ss.str();
  return true;
}

TGrupoXml TLeitor::Documento() {
  // `doc_` is tested as well because a failed parse leaves it null with the version already noted;
  // the next call then parses again and raises the same error instead of dereferencing null.
  if (versaoLida_ != Arquivo.Versao() || !doc_) {
    // Everything that points into the old tree is emptied before the tree is released: levels,
    // saved groups, Grupo, remembered searches and interned names. A new member holding nodes or
    // names has to be cleared here too. Copies of groups kept by callers are not reached and
    // dangle after this.
    std::fill(FNivel.begin(), FNivel.end(), TGrupoXml());
    FGroup.clear();
    Grupo = TGrupoXml();
    std::fill(buscas_.begin(), buscas_.end(), Busca());
    doc_.reset();
    nomes_.clear();
    porTag_.clear();
    nomesLidos_ = nomesAmbiguos_ = false;
    versaoLida_ = Arquivo.Versao();
    doc_ = std::make_unique<TDocumentoXml>(Arquivo.str());
  }
  return TGrupoXml(doc_->Raiz());
}

TGrupoXml TLeitor::rExtrai(int nivel, std::string_view tagIn, int item) {
  if (nivel < 1 || nivel > 10) throw std::out_of_range("List index out of bounds (" + std::to_string(nivel) + ")");
  // Runs on each call, before the level above is read, so that a changed Arquivo is noticed and
  // level 1 starts from the current document.
  FNivel[0] = Documento();
  const std::string tag = Trim(tagIn);
  const xmlNode* base = FNivel[nivel - 1].No();
  // Cleared first, so that after a miss the field readers find nothing rather than the fields of
  // the former group.
  Grupo = TGrupoXml();
  if (!base || item < 1) return Grupo;

  // Going on from the occurrence before, when that was the last one looked for here.
  Busca& b = buscas_[nivel];
  const xmlNode* n = base;
  int k = 1;
  // Loops asking for items 1, 2, 3 cross the group once instead of starting over each time: with
  // item 2 remembered, item 3 starts after its subtree with k = 3. Asking for the same or an
  // earlier item starts again from the base.
  if (b.base == base && b.tag == tag && b.achado && b.item < item) {
    n = ProximoFora(b.achado, base);
    k = b.item + 1;
  }
  const xmlNode* achado = nullptr;
  const xmlChar* nome = NomeInterno(base, tag);
  // A name missing from the dictionary is in no element, so the walk is skipped altogether.
  if (!nome) n = nullptr;
  while (n) {
    if (n->name == nome) {
      if (k == item) {
        achado = n;
        break;
      }
      ++k;
      // A match is stepped over, not entered. The resumed search above moves on in the same way,
      // and the two must agree or the item numbers would depend on the order of calls.
      n = ProximoFora(n, base);
    } else {
      n = Proximo(n, base);
    }
  }
  // The remembered search survives a miss. So does the former group of this level, which means a
  // search one level deeper makes sense only after this one has found its group.
  if (!achado) return Grupo;
  b = Busca{base, tag, item, achado};
  Marcar(achado);
  FNivel[nivel] = TGrupoXml(achado);
  Grupo = FNivel[nivel];
  return Grupo;
}

// Builds the name table on the first call for a document, then answers from a cache keyed by the
// tag exactly as asked. Misses are cached too, as null, so an absent optional field is upper-cased
// only once.
const unsigned char* TLeitor::NomeSemCaixa(std::string_view tag) {
  if (!nomesLidos_) {
    nomesLidos_ = true;
    // Names already handled, by address, so that each distinct name is converted once however
    // often its element repeats.
    std::unordered_set<const xmlChar*> vistos;
    const xmlNode* raiz = doc_ ? doc_->Raiz() : nullptr;
    for (const xmlNode* n = raiz; n; n = Proximo(n, raiz))
      if (vistos.insert(n->name).second) {
        const auto [it, novo] = nomes_.emplace(UpperAscii(NomeLocal(n)), n->name);
        // Interned names differ in address only when they differ in spelling, so two addresses
        // under one upper-case form, such as "Id" and "ID", mean that address comparison would
        // miss one of them.
        if (!novo && it->second != n->name) nomesAmbiguos_ = true;
      }
  }
  const auto t = porTag_.find(std::string(tag));
  if (t != porTag_.end()) return t->second;
  const auto it = nomes_.find(UpperAscii(tag));
  const xmlChar* nome = it == nomes_.end() ? nullptr : it->second;
  porTag_.emplace(std::string(tag), nome);
  return nome;
}

const xmlNode* TLeitor::rElemento(std::string_view tagIn, std::string_view paradaIn) {
  const xmlNode* raiz = Grupo.No();
  // Documento is not called here: without an extracted group each field simply reads as absent.
  if (!raiz) return nullptr;
  const std::string_view tag = SemEspacos(tagIn);
  const std::string_view parada = SemEspacos(paradaIn);
  // This call must come before `nomesAmbiguos_` is tested, since it is what fills that flag in.
  // Grupo is public and may hold an element of another document, whose names have other addresses;
  // those go to the character comparison below.
  const xmlChar* nome = doc_ && raiz->doc == doc_->Doc() ? NomeSemCaixa(tag) : nullptr;
  if (doc_ && raiz->doc == doc_->Doc() && !nomesAmbiguos_) {
    // Names compared by address: the one element name that matches in any letter case.
    if (!nome) return nullptr;
    // A stop tag that occurs nowhere in the document gives null and so stops nothing.
    const xmlChar* fim = parada.empty() ? nullptr : NomeSemCaixa(parada);
    for (const xmlNode* n = raiz; n; n = Proximo(n, raiz)) {
      // The wanted name is tested before the stop, so it wins when both are the same.
      if (n->name == nome) {
        Marcar(n);
        return n;
      }
      if (fim && n->name == fim) return nullptr;
    }
    return nullptr;
  }
  // Slower walk by characters; the first element in document order wins, whatever its letter case.
  for (const xmlNode* n = raiz; n; n = Proximo(n, raiz)) {
    if (MesmoNomeSemCaixa(n, tag)) {
      Marcar(n);
      return n;
    }
    if (!parada.empty() && MesmoNomeSemCaixa(n, parada)) return nullptr;
  }
  return nullptr;
}

Variant TLeitor::rCampo(TfscTipoCampo tipo, std::string_view tagIn, std::string_view tagParada) {
  const xmlNode* no = rElemento(tagIn, tagParada);
  const std::string conteudo = no ? TextoAparadoDe(no) : std::string();

  if (gTemTratarCampoLido) {
    TTratarCampoLido hook;
    {
      // The hook is copied under the lock and called outside it, so it may itself read fields or
      // replace the hook without deadlocking.
      std::lock_guard lock(gHookMutex);
      hook = gTratarCampoLido;
    }
    if (hook) {
      Variant resultado;
      bool tratado = false;
      hook(tipo, UpperAscii(Trim(tagIn)), conteudo, resultado, tratado);
      // An untreated field goes on to the normal conversion with its content unchanged.
      if (tratado) return resultado;
    }
  }

  try {
    switch (tipo) {
      case tcStr:
      case tcStrOrig:
      case tcNumStr:
      case tcEsp:
        return conteudo;
      case tcInt:
      case tcInt64: {
        if (conteudo.empty()) return std::int64_t{0};
        const bool negativo = conteudo[0] == '-';
        const std::string_view d = std::string_view(conteudo).substr(negativo ? 1 : 0);
        // Only digits may follow the one optional minus, so "+5" and "--5" are refused.
        const auto v = SoDigitos(d) && !d.empty() ? LerInteiro(d) : std::nullopt;
        // The limit applies to the magnitude before the sign returns: for tcInt, 2147483648 and
        // -2147483648 are both refused.
        if (!v || (tipo == tcInt && *v > INT32_MAX)) Invalido(no, conteudo, "não é um número inteiro");
        return negativo ? -*v : *v;
      }
      case tcBoolStr: {
        if (conteudo.empty() || SameTextAscii(conteudo, "false") || conteudo == "0") return false;
        if (SameTextAscii(conteudo, "true") || conteudo == "1") return true;
        // Unlike numbers, any other word raises an error naming the tag as asked, not the path.
        throw ERUDaException("Tag <" + Trim(tagIn) + "> com conteúdo inválido. " + conteudo);
      }
      case tcDat:
        if (conteudo.empty()) return rtl::Date{};
        if (conteudo.size() != 10 || conteudo[4] != '-' || conteudo[7] != '-') throw EConvertError("");
        return Data(Digitos(conteudo, 1, 4), Digitos(conteudo, 6, 2), Digitos(conteudo, 9, 2));
      case tcDatCFe:
        if (conteudo.empty()) return rtl::Date{};
        if (conteudo.size() != 8) throw EConvertError("");
        // Year first without separators: "20240517" is 17 May 2024.
        return Data(Digitos(conteudo, 1, 4), Digitos(conteudo, 5, 2), Digitos(conteudo, 7, 2));
      case tcDatVcto:
        if (conteudo.empty()) return rtl::Date{};
        if (conteudo.size() != 10) throw EConvertError("");
        // Day first with separators: in "17/05/2024" the year starts at position 7.
        return Data(Digitos(conteudo, 7, 4), Digitos(conteudo, 4, 2), Digitos(conteudo, 1, 2));
      case tcDatBol:
        if (conteudo.empty()) return rtl::Date{};
        if (conteudo.size() != 8) throw EConvertError("");
        // Day first without separators: "17052024".
        return Data(Digitos(conteudo, 5, 4), Digitos(conteudo, 3, 2), Digitos(conteudo, 1, 2));
      case tcDatHor:
        if (conteudo.empty()) return rtl::DateTime{};
        // The offset is checked but dropped here; rCampoDataHora is the call that keeps it.
        return DataHora(conteudo).dataHora;
      case tcDatHorCFe:
        if (conteudo.empty()) return rtl::DateTime{};
        // Date and time run together, as in "20240517102030".
        if (conteudo.size() != 14) throw EConvertError("");
        return rtl::DateTime{Data(Digitos(conteudo, 1, 4), Digitos(conteudo, 5, 2), Digitos(conteudo, 7, 2)),
                             Hora(Digitos(conteudo, 9, 2), Digitos(conteudo, 11, 2), Digitos(conteudo, 13, 2))};
      case tcHor:
        if (conteudo.empty()) return rtl::Time{};
        if (conteudo.size() != 8) throw EConvertError("");
        return Hora(Digitos(conteudo, 1, 2), Digitos(conteudo, 4, 2), Digitos(conteudo, 7, 2));
      case tcHorCFe:
        if (conteudo.empty()) return rtl::Time{};
        if (conteudo.size() != 6) throw EConvertError("");
        return Hora(Digitos(conteudo, 1, 2), Digitos(conteudo, 3, 2), Digitos(conteudo, 5, 2));
      // Decimal types, and any type not named above, are read as a number.
      default: {
        if (conteudo.empty()) return 0.0;
        double v = 0;
        if (!Decimal(conteudo, CasasDecimais(tipo), FloatIsIntString, v))
          Invalido(no, conteudo, "não é um número decimal");
        return v;
      }
    }
  } catch (const EConvertError& e) {
    // A message means Invalido has already named the path, so the error passes on as it is. An
    // empty one comes from the date helpers and gets its path and content here.
    if (*e.what()) throw;
    Invalido(no, conteudo, "não é uma data ou hora válida");
  }
}

// Converts directly, without consulting the field hook. An absent or empty element gives a default
// value, not an error.
TDataHoraFuso TLeitor::rCampoDataHora(std::string_view tag) {
  const xmlNode* no = rElemento(tag);
  const std::string conteudo = no ? TextoAparadoDe(no) : std::string();
  if (conteudo.empty()) return {};
  try {
    return DataHora(conteudo);
  } catch (const EConvertError&) {
    Invalido(no, conteudo, "não é uma data e hora válida");
  }
}

std::string TLeitor::rCampoCNPJCPF(std::string_view tagParada) {
  std::string r = LerTexto(rCampo(tcStr, "CNPJ", tagParada));
  // CPF is looked for only when CNPJ is absent or blank. The stop tag applies to both searches and
  // keeps a number belonging to a later nested group from being taken.
  if (Trim(r).empty()) r = LerTexto(rCampo(tcStr, "CPF", tagParada));
  return r;
}

std::string TLeitor::rAtributo(std::string_view atributoIn, std::string_view tagIn) {
  const std::string atributo = SemSinalIgual(atributoIn);
  const xmlNode* raiz = Grupo.No();
  if (atributo.empty() || !raiz) return "";
  const std::string tag = Trim(tagIn);
  std::string valor;
  for (const xmlNode* n = raiz; n; n = Proximo(n, raiz)) {
    // The tag must match in letter case here, unlike in rCampo.
    if (!tag.empty() && !MesmoNome(n, tag)) continue;
    if (AtributoDe(n, atributo, valor)) {
      Marcar(n);
      return Trim(valor);
    }
    // With a tag given, the first element of that name decides, even if a later one has the
    // attribute.
    if (!tag.empty()) return "";
  }
  return "";
}

// Positions count from 1 and 0 means not found: the last "a" of "banana" is at 6.
std::size_t TLeitor::PosLast(std::string_view subStr, std::string_view s) {
  if (subStr.empty()) return 0;
  const std::size_t p = s.rfind(subStr);
  return p == std::string_view::npos ? 0 : p + 1;
}

void TLeitor::GroupStore() { FGroup.push_back(Grupo); }

void TLeitor::GroupRestore(bool removeLast) {
  if (FGroup.empty()) {
    // With nothing saved, reading goes back to the document element.
    Grupo = Documento();
    return;
  }
  // Only Grupo is restored; the levels in FNivel stay as the last extractions left them. Keeping
  // the saved entry allows a second return to the same group.
  Grupo = FGroup.back();
  if (removeLast) FGroup.pop_back();
}

namespace {
// True when the element or something inside it was read; the outermost unread elements
// inside read ones are collected.
bool Coberto(const xmlNode* n, std::vector<std::string>& naoLidos) {
  bool algum = n->_private == kLido;
  // Held back until it is known whether this element counts as read. If it does not, its caller
  // names it instead, which is why only the outermost unread element is reported and not each one
  // inside it.
  std::vector<const xmlNode*> soltos;
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (!EhElemento(c)) continue;
    if (Coberto(c, naoLidos))
      algum = true;
    else
      soltos.push_back(c);
  }
  if (algum)
    for (const xmlNode* s : soltos) naoLidos.push_back(CaminhoDe(s));
  return algum;
}
}  // namespace

std::vector<std::string> TLeitor::NaoLidos(const TGrupoXml& grupo) const {
  std::vector<std::string> r;
  // The result is ignored, so a group in which nothing at all was read gives an empty list.
  if (grupo.No()) Coberto(grupo.No(), r);
  return r;
}

std::string LerTexto(const Variant& v) { return VarToStr(v); }

// No conversion is made: a text or a decimal gives 0.
std::int64_t LerInteiroCampo(const Variant& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  return 0;
}

// Accepts integers too, so a value stored as std::int64_t is not lost.
double LerDecimal(const Variant& v) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}

}  // namespace fiscal
