/*
 * Builds fiscal XML, and optionally pipe-separated TXT records, from a sequence of group and field
 * calls. wGrupo opens and closes elements, tracks the path shown in alerts and the indentation,
 * and through gtNivel adds the TXT records of the group. wCampo turns a Variant into text, checks
 * its size, records alerts and writes the element, while gtCampo puts the same value into the
 * pending record. The calls share the output texts, FTagNivel, IDNivel and the indentation level,
 * so they must come in document order. gtAjustarRegistros belongs after the last of them, because
 * it removes the markers that gtCampo searches for.
 */
#include "fiscal/xml/fscGerador.h"

#include <algorithm>
#include <optional>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "platform/rtl/decimal.h"

namespace fiscal {
namespace {

// Left-fills a number with zeros to `largura` characters, after its minus sign.
std::string preencherNumero(const std::string& texto, int largura) {
  if (largura <= 0 || texto.size() >= static_cast<std::size_t>(largura)) return texto;
  // The sign stays in front and counts towards the width: "-5" at width 4 becomes "-005".
  if (!texto.empty() && texto[0] == '-')
    return "-" + PreencherEsquerda(texto.substr(1), largura - 1);
  return PreencherEsquerda(texto, largura);
}

// The mark is two bytes long in UTF-8; gtAjustarRegistros relies on that length when it cuts
// placeholders out of the layout.
const char* const kPlaceholder = "\xC2\xA8";  // "¨"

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

enum class FormaData { Data, DataHora, Hora, Vencimento, Boleto };

std::string formatarData(const rtl::DateTime& dh, FormaData forma) {
  char buf[40];
  const auto& d = dh.date;
  const auto& t = dh.time;
  switch (forma) {
    case FormaData::Data:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
      break;
    case FormaData::DataHora:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day,
                    t.hour, t.minute, t.second);
      break;
    case FormaData::Hora:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
      break;
    case FormaData::Vencimento:
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
      break;
    case FormaData::Boleto:
      std::snprintf(buf, sizeof buf, "%02d%02d%04d", d.day, d.month, d.year);
      break;
  }
  return buf;
}

// Lines of a text whose lines end in CR LF, CR or LF.
std::vector<std::string> linhas(const std::string& texto) {
  std::vector<std::string> r;
  std::string atual;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    char c = texto[i];
    if (c == '\r' || c == '\n') {
      r.push_back(atual);
      atual.clear();
      // Skips the LF of a CR LF pair, which would otherwise add an empty line.
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    } else {
      atual += c;
    }
  }
  // A final line break therefore adds no empty line, and splitting and joining the TXT again and
  // again does not make it grow.
  if (!atual.empty()) r.push_back(atual);
  return r;
}

std::string juntarComCRLF(const std::vector<std::string>& ls) {
  std::string r;
  for (const auto& l : ls) r += l + "\r\n";
  return r;
}

bool contem(std::string_view onde, std::string_view o) {
  return onde.find(o) != std::string_view::npos;
}

// Counts characters instead of bytes by skipping UTF-8 continuation bytes (10xxxxxx): "ção" is 5
// bytes but 3 characters, and layout limits are compared with the 3.
std::size_t utf8Tamanho(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// Works on decimal digits instead of the binary value. 1.005 is stored slightly below itself, but
// its 15-digit form is 1.00500000000000, so with two decimals the third digit is '5' and the
// result is 1.01. An infinity or NaN is written as zero. `casas` must not be negative, since it is
// used as an index and a length.
std::string FormatarDecimal(double valor, int casas, char separador) {
  if (!std::isfinite(valor)) valor = 0;
  const bool negativo = valor < 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(valor));  // d.dddddddddddddde±XX
  std::string digitos = std::string(1, buf[0]) + std::string(buf + 2, 14);
  const int exp = std::atoi(std::strchr(buf, 'e') + 1);
  std::string inteira, fracao;
  if (exp >= 0) {
    // A large exponent needs more integer digits than the 15 available, so zeros are appended
    // before the split; 1e20 needs 21 digits.
    if (static_cast<std::size_t>(exp) + 1 >= digitos.size())
      digitos += std::string(exp + 1 - digitos.size(), '0');
    inteira = digitos.substr(0, exp + 1);
    fracao = digitos.substr(exp + 1);
  } else {
    inteira = "0";
    // Restores the zeros after the point: 0.05 has exponent -2, so one zero goes before the digits
    // "500...".
    fracao = std::string(-exp - 1, '0') + digitos;
  }
  bool arredondar = false;
  if (fracao.size() > static_cast<std::size_t>(casas)) {
    arredondar = fracao[casas] >= '5';
    fracao.resize(casas);
  } else {
    fracao += std::string(casas - fracao.size(), '0');
  }
  std::string numero = inteira + fracao;
  if (arredondar) {
    // Carries the rounding leftwards through the nines across the removed decimal point. For 9.99
    // with one decimal, "99" turns into "00", the carry passes the first digit, and the inserted
    // '1' gives "100", which is split again as 10.0.
    std::size_t i = numero.size();
    while (i > 0) {
      --i;
      if (numero[i] == '9') {
        numero[i] = '0';
      } else {
        ++numero[i];
        break;
      }
      if (i == 0) numero.insert(numero.begin(), '1');
    }
  }
  inteira = numero.substr(0, numero.size() - casas);
  fracao = numero.substr(numero.size() - casas);
  const std::size_t nz = inteira.find_first_not_of('0');
  inteira = nz == std::string::npos ? "0" : inteira.substr(nz);
  // A negative value that rounds to nothing loses its sign: -0.004 with two decimals is "0.00".
  const bool zero = inteira == "0" && fracao.find_first_not_of('0') == std::string::npos;
  std::string r = (negativo && !zero ? "-" : "") + inteira;
  if (casas > 0) r += separador + fracao;
  return r;
}

std::string TGerador::identacao() const {
  if (!Opcoes.IdentarXML) return "";
  const int n = Opcoes.TamanhoIdentacao * Opcoes.FNivelIdentacao;
  // The level can drop below zero through FIgnorarTagIdentacao or unbalanced groups, so only a
  // positive width is turned into spaces.
  return n > 0 ? std::string(n, ' ') : "";
}

std::string TGerador::fimDeLinha() const { return Opcoes.IdentarXML ? "\r\n" : ""; }

bool TGerador::SalvarArquivo(const std::string& caminhoArquivo, TfscFormatoGravacao formato) {
  std::ofstream f(caminhoArquivo, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("Não foi possível criar o arquivo " + caminhoArquivo);
  f << (formato == fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML) << '\n';
  // Flushing here brings a late write error, such as a full disk, to light; the stream's
  // destructor would swallow it.
  if (!f.flush()) throw std::runtime_error("Falha ao gravar o arquivo " + caminhoArquivo);
  return true;
}

void TGerador::wAlerta(std::string_view id, std::string_view tag, std::string_view descricao,
                       std::string_view alerta) {
  // A blank message records nothing, which lets wCampo call this after its checks whether or not
  // they found something.
  if (Trim(alerta).empty()) return;
  std::string linha = Opcoes.FormatoAlerta;
  linha = SubstituirTodos(std::move(linha), "%TAGNIVEL%", FTagNivel);
  linha = SubstituirTodos(std::move(linha), "%TAG%", tag);
  linha = SubstituirTodos(std::move(linha), "%ID%", id);
  linha = SubstituirTodos(std::move(linha), "%MSG%", alerta);
  linha = SubstituirTodos(std::move(linha), "%DESCRICAO%", Trim(descricao));
  ListaDeAlertas.push_back(std::move(linha));
}

void TGerador::wTexto(std::string_view texto) { ArquivoFormatoXML += texto; }

// Formats by type first, then checks, then writes. `ocorrencias` below 0 skips the field entirely,
// 0 leaves an empty value out of the XML, and 1 writes an empty element for it. `vazio` carries
// that decision separately from `conteudo`, which may hold padding or a zero even when the field
// counts as empty. Size violations only add alerts and the value is written unchanged, but a date
// or Boolean that cannot be converted raises EVariantError before the field writes anything.
void TGerador::wCampo(TfscTipoCampo tipo, std::string_view idIn, std::string_view tagIn, int min,
                      int max, int ocorrencias, const Variant& valor, std::string_view descricao,
                      bool parseTextoXML, std::string_view atributoIn) {
  if (ocorrencias < 0) return;
  const std::string id = Trim(idIn);
  std::string atributo = Trim(atributoIn);
  const std::string tag = Prefixo + Trim(tagIn);
  int wMin = min, wMax = max;
  std::string conteudo;
  bool vazio = false;

  switch (tipo) {
    case tcStr:
      conteudo = Trim(VarToStr(valor));
      vazio = conteudo.empty();
      break;
    case tcStrOrig:
      conteudo = VarToStr(valor);
      vazio = conteudo.empty();
      break;
    case tcEsp:
      conteudo = Trim(VarToStr(valor));
      vazio = conteudo.empty();
      if (conteudo.empty() || !SoDigitos(conteudo)) wAlerta(id, tag, descricao, "Conteúdo inválido");
      break;
    case tcNumStr:
      conteudo = Trim(VarToStr(valor));
      // Emptiness is settled before padding; otherwise a missing value would become a row of zeros
      // and pass as informed.
      vazio = conteudo.empty();
      if (conteudo.size() < static_cast<std::size_t>(std::max(wMin, 0)))
        conteudo = PreencherEsquerda(conteudo, wMin);
      break;
    case tcInt:
    case tcInt64: {
      auto n = LerInteiro(Trim(VarToStr(valor)));
      // For tcInt a number outside 32 bits is treated like unreadable text and becomes 0; tcInt64
      // keeps it.
      if (n && tipo == tcInt && (*n < INT32_MIN || *n > INT32_MAX)) n.reset();
      conteudo = preencherNumero(n ? std::to_string(*n) : "0", wMin);
      // The padded text is compared, so an optional zero with minimum 1 is left out, while with
      // minimum 3 it is "000" and is written.
      vazio = conteudo == "0" && ocorrencias == 0;
      break;
    }
    case tcBoolStr:
      conteudo = VarToBool(valor) ? "true" : "false";
      break;
    case tcDat:
    case tcDatCFe:
    case tcDatVcto:
    case tcDatBol: {
      const rtl::DateTime dh = VarToDateTime(valor);
      // Only the date part decides; the type then picks the layout, and tcDatCFe keeps just the
      // digits: 2024-03-05 becomes 20240305.
      vazio = EhDataZero(dh.date);
      if (!vazio) {
        conteudo = formatarData(dh, tipo == tcDatVcto  ? FormaData::Vencimento
                                    : tipo == tcDatBol ? FormaData::Boleto
                                                       : FormaData::Data);
        if (tipo == tcDatCFe) conteudo = SomenteNumeros(conteudo);
      }
      break;
    }
    case tcDatHor:
    case tcDatHorCFe: {
      const rtl::DateTime dh = VarToDateTime(valor);
      vazio = EhDataZero(dh.date);
      if (!vazio) {
        conteudo = formatarData(dh, FormaData::DataHora);
        if (tipo == tcDatHorCFe) conteudo = SomenteNumeros(conteudo);
      }
      break;
    }
    case tcHor:
    case tcHorCFe: {
      const rtl::DateTime dh = VarToDateTime(valor);
      // Midnight counts as no value here, since 00:00:00 cannot be told apart from an unset time.
      vazio = dh.time.hour == 0 && dh.time.minute == 0 && dh.time.second == 0;
      if (!vazio) {
        conteudo = formatarData(dh, FormaData::Hora);
        if (tipo == tcHorCFe) conteudo = SomenteNumeros(conteudo);
      }
      break;
    }
    default: {  // decimal types
      const int casas = casasDecimais(tipo);
      // Layout sizes do not count the decimal separator, so both limits grow by one. With minimum
      // 4, the value 1.50 must fill five characters and becomes 01.50.
      if (!Opcoes.SuprimirDecimais) {
        ++wMin;
        ++wMax;
      }
      double v = 0;
      // An exact decimal text (the money type's) is rounded as it stands; a real number
      // goes through its decimal digits.
      const std::string* texto = std::get_if<std::string>(&valor);
      const std::optional<rtl::Decimal> exato = texto ? rtl::Decimal::parsePlain(*texto) : std::nullopt;
      if (exato && casas > 0) {
        conteudo = exato->plain(std::min(casas, rtl::Decimal::kPlaces));
        // Places beyond what Decimal is asked for are filled with zeros, so the field still has
        // the number of decimals of its type.
        if (casas > rtl::Decimal::kPlaces) conteudo.append(static_cast<std::size_t>(casas - rtl::Decimal::kPlaces), '0');
        if (Opcoes.DecimalChar != '.') conteudo[conteudo.find('.')] = Opcoes.DecimalChar;
        v = exato->toDouble();
      } else if (VarToDouble(valor, v)) {
        conteudo = FormatarDecimal(v, casas, Opcoes.DecimalChar);
      } else {
        v = 0;
        conteudo = "0.00";
      }
      // An optional zero is left out, while a required one is written with its decimals, such as
      // 0.00.
      vazio = v == 0 && ocorrencias == 0;
      // Guard against a text that carries more decimals than the type allows.
      const std::size_t sep = conteudo.find(Opcoes.DecimalChar);
      if (sep != std::string::npos && conteudo.size() > sep + 1 + casas) {
        auto resto = LerInteiro(conteudo.substr(sep + 1 + casas, 10));
        if (resto && *resto > 0)
          wAlerta(id, tag, descricao,
                  "Numero máximo de casas decimais permitidas " + std::to_string(casas));
      }
      // Drops the decimals of whole values only: 10.00 becomes 10 and 10.50 stays. The test uses
      // the value before rounding, so 10.001 with two decimals remains 10.00.
      if (Opcoes.SuprimirDecimais && v == std::floor(v))
        conteudo = std::to_string(static_cast<std::int64_t>(std::llround(v)));
      conteudo = preencherNumero(conteudo, wMin);
      break;
    }
  }

  // Layout checks on the formatted text, before any escaping.
  std::string alerta;
  const std::size_t tamanho = utf8Tamanho(conteudo);
  // At most one alert comes out of these three checks: a missing value comes before a short one,
  // and an excess over the maximum replaces either. The original value is added in brackets unless
  // the field is empty.
  if (ocorrencias == 1 && vazio && wMin > 0) alerta = "Nenhum valor informado";
  if (static_cast<int>(tamanho) < wMin && alerta.empty() && !conteudo.empty())
    alerta = "Tamanho menor que o mínimo permitido";
  if (static_cast<int>(tamanho) > wMax) alerta = "Tamanho maior que o máximo permitido";
  if (!alerta.empty() && alerta != "Nenhum valor informado" && !vazio)
    alerta += " [" + VarToStr(valor) + "]";
  wAlerta(id, tag, descricao, alerta);

  // Validation-only mode ends here, with the alerts recorded and neither XML nor TXT touched.
  if (Opcoes.SomenteValidar) return;
  // The TXT gets the text before XML escaping. Empty values are passed too: they clear the
  // placeholder, which would otherwise stay open and take the value of a later record of the same
  // level.
  gtCampo(tag, vazio ? std::string() : conteudo);
  if (!atributo.empty()) atributo = " " + atributo;

  if (ocorrencias == 1 && vazio) {
    if (Opcoes.TagVaziaNoFormatoResumido)
      ArquivoFormatoXML += identacao() + "<" + tag + atributo + "/>" + fimDeLinha();
    else
      ArquivoFormatoXML +=
          identacao() + "<" + tag + atributo + "></" + tag + ">" + fimDeLinha();
  } else if (!vazio) {
    const std::string texto =
        parseTextoXML ? TratarTextoCampo(Opcoes.RetirarEspacos, conteudo, Opcoes.RetirarAcentos,
                                         true, Opcoes.QuebraLinha)
                      : conteudo;
    ArquivoFormatoXML +=
        identacao() + "<" + tag + atributo + ">" + texto + "</" + tag + ">" + fimDeLinha();
  }
}

// The length alone picks the element: 1 to 11 characters go out as CPF, anything else, an empty
// value included, as CNPJ. With `preencheZeros`, "123" becomes the CPF 00000000123, and an empty
// required value becomes 14 zeros; an empty optional one stays empty.
void TGerador::wCampoCNPJCPF(std::string_view id1, std::string_view id2,
                             std::string_view cnpjcpf, bool obrigatorio, bool preencheZeros) {
  std::string numero = DocumentoSemMascara(Trim(cnpjcpf));
  std::size_t n = numero.size();
  const int ocorrencia = obrigatorio ? 1 : 0;
  if (n > 0 && n <= 11) {
    if (preencheZeros && n != 11) {
      numero = PreencherEsquerda(numero, 11);
      n = 11;
    }
    wCampo(tcStr, id2, "CPF", 0, 11, ocorrencia, numero);
    if (!CPFValido(numero)) wAlerta(id2, "CPF", "CPF", "Conteúdo inválido");
  } else {
    if (preencheZeros && (obrigatorio || n > 0) && n != 14) {
      numero = PreencherEsquerda(numero, 14);
      n = 14;
    }
    wCampo(tcStr, id1, "CNPJ", 0, 14, ocorrencia, numero);
    if (n > 0 && !CNPJValido(numero)) wAlerta(id1, "CNPJ", "CNPJ", "Conteúdo inválido");
  }
  // With padding on, n is by now 0, 11 or 14, so this alert can arise only when `preencheZeros` is
  // false.
  if (n != 0 && n != 11 && n != 14)
    wAlerta(std::string(id1) + "-" + std::string(id2), "CNPJ-CPF", "CNPJ/CPF", "Conteúdo inválido");
}

void TGerador::wCampoCNPJ(std::string_view id, std::string_view cnpj, int cPais,
                          bool obrigatorio) {
  // Any other country code yields an empty CNPJ element. The minimum of 0 matters: a positive one
  // would raise the missing-value alert.
  if (cPais != 1058) {
    wCampo(tcStr, id, "CNPJ", 0, 0, 1, std::string());
    return;
  }
  const std::string numero = DocumentoSemMascara(Trim(cnpj));
  // An alphanumeric CNPJ is no number: written as text, checked by its own rule below.
  const bool alfanumerico = !SoDigitos(numero);
  wCampo(alfanumerico ? tcStr : tcEsp, id, "CNPJ", 14, 14, obrigatorio ? 1 : 0, numero, "CNPJ(MF)");
  if (!CNPJValido(numero)) wAlerta(id, "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
}

void TGerador::wCampoCPF(std::string_view id, std::string_view cpf, int cPais, bool obrigatorio) {
  // Same rule as in wCampoCNPJ: an empty element, no alert and no check of the number.
  if (cPais != 1058) {
    wCampo(tcStr, id, "CPF", 0, 0, 1, std::string());
    return;
  }
  const std::string numero = SomenteNumeros(Trim(cpf));
  wCampo(tcEsp, id, "CPF", 11, 11, obrigatorio ? 1 : 0, numero, "CPF");
  if (!CPFValido(numero)) wAlerta(id, "CPF", "CPF", "Conteúdo inválido");
}

// A leading '/' closes a group. Prefixo goes after the slash, so with prefix "ns:" the tag "/det"
// becomes "/ns:det". The opening tag may carry attributes as ready XML text, since it is written
// without escaping. Path and indentation are kept even when only validating, because alerts show
// the path.
void TGerador::wGrupo(std::string_view tagIn, std::string_view id, bool identar) {
  const bool fechamento = !tagIn.empty() && tagIn[0] == '/';
  const std::string nome = fechamento ? Prefixo + std::string(tagIn.substr(1)) : std::string();
  const std::string tag = fechamento ? "/" + nome : Prefixo + std::string(tagIn);

  // Must precede the attribute step below: it sets IDNivel and adds the records which gtCampo then
  // fills.
  if (!Opcoes.SomenteValidar) gtNivel(id);

  // The first attribute of the group reaches the TXT records.
  const std::size_t igual = tag.find('=');
  if (!Opcoes.SomenteValidar && igual != std::string::npos &&
      ((igual + 1 < tag.size() && tag[igual + 1] == '"') ||
       (igual + 2 < tag.size() && tag[igual + 1] == ' ' && tag[igual + 2] == '"'))) {
    // For the tag det nItem="1" the blank is at 3 and '=' at 9, which gives the field nItem with
    // value 1. The blank must come before '=' for a name to lie between them.
    const std::size_t branco = tag.find(' ');
    const std::size_t aspas1 = tag.find('"');
    const std::size_t aspas2 = tag.find('"', aspas1 + 1);
    if (branco != std::string::npos && branco < igual && aspas2 != std::string::npos)
      gtCampo(tag.substr(branco + 1, tag.find('=', branco) - branco - 1),
              tag.substr(aspas1 + 1, aspas2 - aspas1 - 1));
  }

  if (!TagNaLista(tag, FIgnorarTagNivel)) {
    if (!fechamento) {
      FTagNivel += "<" + tag + ">";
    } else if (nome.rfind("det", 0) == 0) {
      const std::size_t p = FTagNivel.find("<det");
      if (p != std::string::npos) FTagNivel.erase(p);
    } else {
      const std::string marca = "<" + nome + ">";
      const std::size_t p = FTagNivel.find(marca);
      if (p != std::string::npos) FTagNivel.erase(p, marca.size());
    }
  }

  // Closing steps back before the tag is written and opening steps forward after it, so both tags
  // line up. Both calls of a group need the same `identar`, or the level drifts for the rest of
  // the document.
  if (identar && fechamento) --Opcoes.FNivelIdentacao;
  if (TagNaLista(tag, FIgnorarTagIdentacao)) --Opcoes.FNivelIdentacao;
  if (!Opcoes.SomenteValidar) ArquivoFormatoXML += identacao() + "<" + tag + ">" + fimDeLinha();
  if (identar && !fechamento) ++Opcoes.FNivelIdentacao;
}

// Appends a fresh copy of each layout line marked with this id, placeholders still open, so a
// repeated group gets a new record each time. A call without an id, as when closing a group by
// default, clears IDNivel, and later fields fill no record until another id is set.
void TGerador::gtNivel(std::string_view id) {
  IDNivel = UpperAscii(Trim(id));
  if (LayoutArquivoTXT.empty() || IDNivel.empty()) return;
  const std::string marca = "<" + IDNivel + ">";
  for (const auto& linha : LayoutArquivoTXT)
    if (contem(UpperAscii(linha), marca)) ArquivoFormatoTXT += linha + "\r";
}

// Fills the placeholder of this field in the records of the current level. A replaced placeholder
// is gone, so records already filled keep their values when the same group comes again.
void TGerador::gtCampo(std::string_view tag, std::string_view conteudoProcessado) {
  if (LayoutArquivoTXT.empty()) return;
  const std::string marcaNivel = "<" + IDNivel + ">";
  const std::string campo = "|" + UpperAscii(Trim(tag)) + kPlaceholder;
  auto ls = linhas(ArquivoFormatoTXT);
  for (auto& l : ls) {
    // The level marker and the field name must stand in upper case in the layout to be filled,
    // since both are finally searched with case respected.
    if (!contem(l, marcaNivel) || !contem(UpperAscii(l), campo)) continue;
    const std::size_t p = l.find(campo);
    if (p != std::string::npos) l.replace(p, campo.size(), "|" + std::string(conteudoProcessado));
  }
  ArquivoFormatoTXT = juntarComCRLF(ls);
}

// Finishes the TXT once all groups and fields are written: drops untouched records, empties the
// remaining placeholders and strips the level markers. `id` replaces the ^ID^ mark.
void TGerador::gtAjustarRegistros(std::string_view id) {
  if (LayoutArquivoTXT.empty()) return;
  // Placeholders of the layout, in layout order.
  std::vector<std::string> placeholders;
  for (const auto& layout : LayoutArquivoTXT) {
    std::size_t p = 0;
    while ((p = layout.find('|', p)) != std::string::npos) {
      const std::size_t fim = layout.find(kPlaceholder, p + 1);
      const std::size_t proximo = layout.find('|', p + 1);
      // Accepts a placeholder only if its mark comes before the next '|'; otherwise the mark
      // belongs to a later field, which the loop reaches on its own.
      if (fim != std::string::npos && (proximo == std::string::npos || fim < proximo))
        placeholders.push_back(layout.substr(p, fim + 2 - p));
      ++p;
    }
  }
  std::vector<std::string> resultado;
  for (std::string l : linhas(ArquivoFormatoTXT)) {
    bool intocada = false;
    // A line still equal to its layout, placeholders included, received no field at all and is
    // left out.
    for (const auto& layout : LayoutArquivoTXT)
      if (l == layout && contem(l, kPlaceholder)) intocada = true;
    if (intocada) continue;
    const std::size_t pid = l.find("^ID^");
    if (pid != std::string::npos && pid > 0) l.replace(pid, 4, id);
    for (const auto& ph : placeholders) {
      const std::size_t p = l.find(ph);
      // A field that was never written keeps its '|', so the fields after it stay in their
      // positions.
      if (p != std::string::npos) l.replace(p, ph.size(), "|");
    }
    const std::size_t gt = l.find('>');
    if (gt != std::string::npos) {
      l = Trim(l.substr(gt + 1));
      std::string registro = l.substr(0, l.find('|'));
      // Record names longer than two characters get their last letter in lower case, so "B12A"
      // becomes "B12a"; names ending in a digit and "NOTA FISCAL" stay as they are.
      if (registro.size() > 2 && registro != "NOTA FISCAL" && registro.back() >= 'A' &&
          registro.back() <= 'Z') {
        l[registro.size() - 1] = static_cast<char>(registro.back() - 'A' + 'a');
      }
    }
    resultado.push_back(l);
  }
  ArquivoFormatoTXT.clear();
  // Breaks go only between records, since SalvarArquivo adds the final one.
  for (std::size_t i = 0; i < resultado.size(); ++i)
    ArquivoFormatoTXT += (i ? "\r\n" : "") + resultado[i];
}

}  // namespace fiscal
