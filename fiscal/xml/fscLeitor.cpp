#include "fiscal/xml/fscLeitor.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/rtl/plain_number.h"

namespace fiscal {
namespace {

std::mutex gHookMutex;
TTratarCampoLido gTratarCampoLido;

// 1-based position of `o` in `s` from 1-based `de`, 0 when absent (Delphi Pos).
std::size_t pos(std::string_view o, std::string_view s, std::size_t de = 1) {
  if (o.empty() || de == 0 || de > s.size()) return 0;
  const std::size_t p = s.find(o, de - 1);
  return p == std::string_view::npos ? 0 : p + 1;
}

int numero(std::string_view conteudo, std::size_t de, std::size_t n, std::string_view tag) {
  const std::string t(conteudo.size() >= de ? conteudo.substr(de - 1, n) : std::string_view());
  auto v = LerInteiro(t);
  if (!v || t.size() != n || !SoDigitos(t))
    throw EConvertError("'" + t + "' is not a valid integer value (tag " + std::string(tag) + ")");
  return static_cast<int>(*v);
}

rtl::Date data(int ano, int mes, int dia) {
  rtl::Date d{ano, mes, dia};
  if (!d.isValid()) throw EConvertError("Invalid argument to date encode");
  return d;
}

rtl::Time hora(int h, int m, int s) {
  rtl::Time t{h, m, s, 0};
  if (!t.isValid()) throw EConvertError("Invalid argument to time encode");
  return t;
}

double lerDecimalTexto(std::string conteudo, int casas, bool floatIsIntString) {
  const bool negativo = !conteudo.empty() && conteudo[0] == '-';
  if (negativo) conteudo.erase(0, 1);
  if (floatIsIntString) {
    if (!SoDigitos(conteudo) || conteudo.empty()) return 0;
    conteudo = PreencherEsquerda(conteudo, casas);
    conteudo.insert(conteudo.size() - casas, ".");
  } else {
    // Every separator but the last is a thousands separator.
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
  if (conteudo.empty() || conteudo.find_first_not_of("0123456789.") != std::string::npos) return 0;
  const auto v = rtl::parsePlainDouble(conteudo);
  if (!v) return 0;
  return negativo ? -*v : *v;
}

int casasDecimais(TfscTipoCampo tipo) {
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

}  // namespace

void DefinirTratarCampoLido(TTratarCampoLido hook) {
  std::lock_guard lock(gHookMutex);
  gTratarCampoLido = std::move(hook);
}

TLeitor::TLeitor() : FNivel(11) {}

bool TLeitor::CarregarArquivo(const std::string& caminhoArquivo) {
  std::ifstream f(caminhoArquivo, std::ios::binary);
  if (!f) throw std::runtime_error("Não foi possível abrir o arquivo " + caminhoArquivo);
  std::stringstream ss;
  ss << f.rdbuf();
  std::string texto = ss.str();
  if (texto.rfind("\xEF\xBB\xBF", 0) == 0)
    texto.erase(0, 3);
  else if (texto.rfind("\xFF\xFE", 0) == 0)
    texto = Utf16ParaUtf8(std::string_view(texto).substr(2), false);
  else if (texto.rfind("\xFE\xFF", 0) == 0)
    texto = Utf16ParaUtf8(std::string_view(texto).substr(2), true);
  // Lines joined with CR LF, each line ending in one.
  std::string r;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find_first_of("\r\n", inicio);
    if (fim == std::string::npos) fim = texto.size();
    r += texto.substr(inicio, fim - inicio) + "\r\n";
    if (fim < texto.size() && texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n')
      ++fim;
    inicio = fim + 1;
  }
  Arquivo = r;
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& stream) {
  std::stringstream ss;
  ss << stream.rdbuf();
  Arquivo = ss.str();
  return true;
}

std::string TLeitor::rExtrai(int nivel, std::string_view tagInicioIn, std::string_view tagFimIn,
                             int item) {
  if (nivel < 1 || nivel > 10) throw std::out_of_range("List index out of bounds (" + std::to_string(nivel) + ")");
  FNivel[0] = Arquivo;
  const std::string tagInicio = Trim(tagInicioIn);
  const std::string tagFim = Trim(tagFimIn).empty() ? tagInicio : Trim(tagFimIn);
  std::string t = FNivel[nivel - 1];
  Grupo.clear();
  const std::string fechamento = "</" + tagFim + ">";
  const std::string fechamentoNs = "</" + tagFim + ":";

  for (int i = 1; i < item; ++i) {
    const std::size_t p = t.find(fechamento);
    t = p == std::string::npos ? std::string() : t.substr(p + fechamento.size());
  }

  auto posFim = [&](const std::string& texto) {
    std::size_t a = pos(fechamento, texto);
    if (a == 0) a = pos(fechamentoNs, texto);
    return a;
  };
  const std::size_t a = posFim(t);
  t = t.substr(0, std::min(t.size(), a + tagFim.size() + 3));

  std::size_t inicio = pos("<" + tagInicio + ">", t);
  if (inicio == 0) inicio = pos("<" + tagInicio + " ", t);
  if (inicio == 0) inicio = pos("<" + tagInicio + ":", t);
  if (inicio == 0) return "";

  t = t.substr(inicio - 1);
  const std::size_t b = posFim(t);
  std::string resultado = TrimRight(t.substr(0, std::min(t.size(), b + tagFim.size() + 2)));
  FNivel[nivel] = resultado;
  Grupo = resultado;
  return resultado;
}

Variant TLeitor::rCampo(TfscTipoCampo tipo, std::string_view tagIn, std::string_view tagParada) {
  const std::string tag = UpperAscii(Trim(tagIn));
  const std::string grupoUpper = UpperAscii(Grupo);
  const std::string abre = "<" + tag + ">";
  const std::string fecha = "</" + tag + ">";
  const std::size_t p = pos(abre, grupoUpper);
  std::size_t q;
  if (!Trim(tagParada).empty()) {
    q = pos("<" + UpperAscii(Trim(tagParada)) + ">", grupoUpper);
    if (q == 0) q = p;
  } else {
    q = pos(fecha, grupoUpper);
  }

  std::string conteudo;
  if (q >= p) {
    std::size_t inicio = 0;  // 1-based first character of the content
    if (p > 0) {
      inicio = p + abre.size();
    } else if (q > 0) {
      // An element written with attributes: the content follows the last ">" before q.
      const std::size_t gt = PosLast(">", std::string_view(Grupo).substr(0, q - 1));
      if (gt > 0) inicio = gt + 1;
    }
    const std::size_t fim = inicio > 0 ? pos(fecha, grupoUpper, inicio) : 0;
    if (inicio > 0 && fim >= inicio) conteudo = Trim(Grupo.substr(inicio - 1, fim - inicio));
  }

  {
    TTratarCampoLido hook;
    {
      std::lock_guard lock(gHookMutex);
      hook = gTratarCampoLido;
    }
    if (hook) {
      Variant resultado;
      bool tratado = false;
      hook(tipo, tag, conteudo, resultado, tratado);
      if (tratado) return resultado;
    }
  }

  switch (tipo) {
    case tcStr:
    case tcStrOrig:
    case tcNumStr:
      return DecodificarTextoXML(conteudo);
    case tcEsp:
      return conteudo;
    case tcInt:
    case tcInt64: {
      // The digits of the content; a leading minus sign is kept.
      std::string d = SomenteNumeros(conteudo);
      if (d.empty()) return std::int64_t{0};
      auto v = LerInteiro(d);
      if (!v || (tipo == tcInt && *v > INT32_MAX)) return std::int64_t{0};
      return !conteudo.empty() && conteudo[0] == '-' ? -*v : *v;
    }
    case tcBoolStr: {
      if (conteudo.empty() || SameTextAscii(conteudo, "false") || conteudo == "0") return false;
      if (SameTextAscii(conteudo, "true") || conteudo == "1") return true;
      throw ERUDaException("Tag <" + Trim(tagIn) + "> com conteúdo inválido. " + conteudo);
    }
    case tcDat:
      if (conteudo.empty()) return rtl::Date{};
      return data(numero(conteudo, 1, 4, tag), numero(conteudo, 6, 2, tag),
                  numero(conteudo, 9, 2, tag));
    case tcDatCFe:
      if (conteudo.empty()) return rtl::Date{};
      return data(numero(conteudo, 1, 4, tag), numero(conteudo, 5, 2, tag),
                  numero(conteudo, 7, 2, tag));
    case tcDatVcto:
      if (conteudo.empty()) return rtl::Date{};
      return data(numero(conteudo, 7, 4, tag), numero(conteudo, 4, 2, tag),
                  numero(conteudo, 1, 2, tag));
    case tcDatBol:
      if (conteudo.empty()) return rtl::Date{};
      return data(numero(conteudo, 5, 4, tag), numero(conteudo, 3, 2, tag),
                  numero(conteudo, 1, 2, tag));
    case tcDatHor: {
      if (conteudo.empty()) return rtl::DateTime{};
      auto segundos = [&](std::size_t de) {
        try {
          return numero(conteudo, de, 2, tag);
        } catch (const EConvertError&) {
          return 0;
        }
      };
      if (conteudo.find('/') == std::string::npos) {
        return rtl::DateTime{data(numero(conteudo, 1, 4, tag), numero(conteudo, 6, 2, tag),
                                  numero(conteudo, 9, 2, tag)),
                             hora(numero(conteudo, 12, 2, tag), numero(conteudo, 15, 2, tag),
                                  segundos(18))};
      }
      const rtl::Date d = data(numero(conteudo, 7, 4, tag), numero(conteudo, 4, 2, tag),
                               numero(conteudo, 1, 2, tag));
      const bool separado = conteudo.size() >= 11 && (conteudo[10] == 'T' || conteudo[10] == ' ');
      if (separado)
        return rtl::DateTime{d, hora(numero(conteudo, 12, 2, tag), numero(conteudo, 15, 2, tag),
                                     segundos(18))};
      return rtl::DateTime{d, hora(numero(conteudo, 11, 2, tag), numero(conteudo, 14, 2, tag),
                                   segundos(17))};
    }
    case tcDatHorCFe:
      if (conteudo.empty()) return rtl::DateTime{};
      return rtl::DateTime{data(numero(conteudo, 1, 4, tag), numero(conteudo, 5, 2, tag),
                                numero(conteudo, 7, 2, tag)),
                           hora(numero(conteudo, 9, 2, tag), numero(conteudo, 11, 2, tag),
                                numero(conteudo, 13, 2, tag))};
    case tcHor:
      if (conteudo.empty()) return rtl::Time{};
      return hora(numero(conteudo, 1, 2, tag), numero(conteudo, 4, 2, tag),
                  numero(conteudo, 7, 2, tag));
    case tcHorCFe:
      if (conteudo.empty()) return rtl::Time{};
      return hora(numero(conteudo, 1, 2, tag), numero(conteudo, 3, 2, tag),
                  numero(conteudo, 5, 2, tag));
    default: {
      const int casas = casasDecimais(tipo);
      if (conteudo.empty()) return 0.0;
      return lerDecimalTexto(conteudo, casas, FloatIsIntString);
    }
  }
}

std::string TLeitor::rCampoCNPJCPF(std::string_view tagParada) {
  std::string r = LerTexto(rCampo(tcStr, "CNPJ", tagParada));
  if (Trim(r).empty()) r = LerTexto(rCampo(tcStr, "CPF", tagParada));
  return r;
}

std::string TLeitor::rAtributo(std::string_view atributoIn, std::string_view tagIn) {
  const std::string atributo = Trim(atributoIn);
  if (atributo.empty()) return "";
  const std::string tag = Trim(tagIn);
  const std::size_t t = pos(tag, Grupo);

  auto posAtributo = [&](std::size_t de) -> std::pair<std::size_t, std::size_t> {
    if (atributo.back() == '=') {
      std::size_t p = pos(atributo, Grupo, de);
      return {p, atributo.size()};
    }
    std::size_t p = pos(atributo + "=", Grupo, de);
    if (p > 0) return {p, atributo.size() + 1};
    p = pos(atributo + " ", Grupo, de);
    return {p, atributo.size() + 1};
  };
  auto [p, tamanho] = posAtributo(1);
  if (t > 0 && p > 0 && p < t) std::tie(p, tamanho) = posAtributo(t);
  if (p == 0) return "";

  std::string resto = Trim(Grupo.substr(p - 1 + tamanho));
  if (!resto.empty() && resto[0] == '=') resto = Trim(resto.substr(1));  // "Id =" written loosely
  const std::size_t aspas = resto.find_first_of("\"'");
  if (aspas == std::string::npos) return "";
  const char marca = resto[aspas];
  const std::string depois = TrimLeft(resto.substr(aspas + 1));
  const std::size_t fim = depois.find(marca);
  const std::string valor = depois.substr(0, fim);
  if (valor.empty()) return "";
  return DecodificarTextoXML(valor);
}

std::size_t TLeitor::PosLast(std::string_view subStr, std::string_view s) {
  std::size_t ultimo = 0, p = 0;
  while ((p = pos(subStr, s, ultimo + 1)) != 0) ultimo = p;
  return ultimo;
}

void TLeitor::GroupStore() { FGroup.push_back(Grupo); }

void TLeitor::GroupRestore(bool removeLast) {
  if (FGroup.empty()) {
    Grupo = Arquivo;
    return;
  }
  Grupo = FGroup.back();
  if (removeLast) FGroup.pop_back();
}

std::string LerTexto(const Variant& v) { return VarToStr(v); }

std::int64_t LerInteiroCampo(const Variant& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  return 0;
}

double LerDecimal(const Variant& v) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}

}  // namespace fiscal
