/*
 * Builds and checks the numbers, keys and XML fragments that fiscal documents need. The functions
 * are mostly independent: GerarChaveAcesso draws its random code from GerarCodigoNumerico and
 * shares a modulo 11 helper with the drawback check, and both municipality lookups go through
 * ObterTabelaIBGE. That table is the state this code keeps between calls. The number checks answer
 * false on bad input, while ExtrairURI and the municipality lookups can throw.
 */
#include "fiscal/base/fscUtil.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace fiscal {
namespace {

const char* const kNsDSig = "http://www.w3.org/2000/09/xmldsig#";
const char* const kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
const char* const kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

// A number in decimal, zero-filled to `largura`; a wider number keeps its leftmost digits.
std::string campo(std::int64_t n, std::size_t largura) {
  // Negative numbers are written as zero, so no minus sign can enter a key.
  std::string t = PreencherEsquerda(std::to_string(n < 0 ? 0 : n), largura);
  return t.substr(0, largura);
}

// Modulo 11 digit with weights 2..9 from the right, starting again after 9.
int dvModulo11Pesos2a9(std::string_view d) {
  // For "123" the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and the digit 6.
  int soma = 0, peso = 2;
  for (std::size_t i = d.size(); i-- > 0;) {
    soma += (d[i] - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
  return r < 2 ? 0 : 11 - r;
}

// Modulo 11 digit with weights 1, 2, 3 ... from the right.
int dvModulo11Crescente(std::string_view d) {
  // The weight keeps growing without a restart. For "123" the sum is 3*1 + 2*2 + 1*3 = 10, the
  // remainder 10 and the digit 1.
  int soma = 0, peso = 1;
  for (std::size_t i = d.size(); i-- > 0;) soma += (d[i] - '0') * peso++;
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

int anoCorrente2Digitos() { return rtl::Date::today().year % 100; }

// Follows the Linux link to the running executable; when it cannot be read the result is empty,
// and ObterTabelaIBGE then uses a path relative to the working directory.
std::string pastaDoPrograma() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// Only ASCII letters are folded, which keeps the length, so the position found is also valid in
// the original text.
std::size_t buscaSemCaixa(std::string_view texto, std::string_view alvo, std::size_t de = 0) {
  const std::string t = LowerAscii(texto), a = LowerAscii(alvo);
  return t.find(a, de);
}

}  // namespace

// Draws until CodigoNumericoValido accepts the code for this document number. With 8 digits the
// limit is 99999999, so the largest candidate is 99999998.
std::int64_t GerarCodigoNumerico(std::int64_t numeroDocumento, int digitos) {
  std::uint64_t limite = 1;
  for (int i = 0; i < digitos; ++i) limite *= 10;
  limite -= 1;  // from 0 up to, not including, the number written as d nines
  for (;;) {
    const auto codigo = static_cast<std::int64_t>(NumeroAleatorio(limite));
    if (CodigoNumericoValido(codigo, numeroDocumento, digitos)) return codigo;
  }
}

// Joins 43 positions and appends their check digit: state 2, year 2, month 2, document 14, model
// 2, series 3, number 9, emission type 1 and code 8. Each field has a fixed width, because the key
// is later read by position.
std::string GerarChaveAcesso(int codigoUF, const rtl::DateTime& dataEmissao,
                             std::string_view cnpjCpf, int serie, std::int64_t numero,
                             int tipoEmissao, std::int64_t codigo, int modelo, int digitoExtra) {
  const bool comExtra = digitoExtra >= 0;
  // Both 0 and -1 ask for a random code; other negative values are written as zeros. A code of 1
  // or more is kept as given.
  if (codigo == -1 || codigo == 0)
    codigo = GerarCodigoNumerico(numero, comExtra ? 7 : 8);
  else if (codigo < 0)
    codigo = 0;
  // Year and month come from the date as adjusted for the state, since near midnight at the end of
  // a month the adjustment can change both.
  const rtl::DateTime ajustada = AjustarDataHoraUF(codigoUF, dataEmissao);
  std::string documento = PreencherEsquerda(DocumentoSemMascara(cnpjCpf), 14).substr(0, 14);
  std::string chave = campo(codigoUF, 2) + campo(ajustada.date.year % 100, 2) +
                      campo(ajustada.date.month, 2) + documento + campo(modelo, 2) +
                      campo(serie, 3) + campo(numero, 9) + campo(tipoEmissao, 1);
  // The extra digit takes the first of the eight code positions, which is why the random code
  // above has only 7 digits in that case; the key length stays the same.
  chave += comExtra ? campo(digitoExtra, 1) + campo(codigo, 7) : campo(codigo, 8);
  return chave + std::to_string(dvModulo11Pesos2a9(chave));
}

std::string FormatarChaveAcesso(std::string_view chave) {
  std::size_t inicio = 0;  // a prefix such as "NFe" is not part of the key
  while (inicio < chave.size() && !(chave[inicio] >= '0' && chave[inicio] <= '9')) ++inicio;
  const std::string d = DocumentoSemMascara(chave.substr(inicio));
  std::string r;
  // A full key of 44 digits becomes eleven groups of four; a shorter one ends in a shorter group.
  for (std::size_t i = 0; i < d.size(); i += 4) {
    if (i) r += ' ';
    r += d.substr(i, 4);
  }
  return r;
}

std::string FormatarNumeroDocumento(std::string_view numero) {
  std::string t = Trim(numero);
  // "1234" gives 000.001.234; beyond nine characters only the first nine are kept.
  t = t.size() > 9 ? t.substr(0, 9) : PreencherEsquerda(t, 9);
  return t.substr(0, 3) + "." + t.substr(3, 3) + "." + t.substr(6, 3);
}

// An empty number or twelve zeros counts as not informed and passes. Otherwise the first two
// digits are a year at most one away from the current one, and the last three a sequence that may
// not be 000; the seven between are only required to be digits.
bool RegistroExportacaoValido(std::string_view nRE) {
  if (nRE.empty() || nRE == "000000000000") return true;
  if (nRE.size() != 12 || !SoDigitos(nRE)) return false;
  const int ano = (nRE[0] - '0') * 10 + (nRE[1] - '0');
  const int yy = anoCorrente2Digitos();
  if (ano < yy - 1 || ano > yy + 1) return false;
  const int sequencia = std::stoi(std::string(nRE.substr(9, 3)));
  return sequencia >= 1 && sequencia <= 999;
}

bool NumeroDrawbackValido(std::string_view nDraw) {
  std::string d = SomenteNumeros(nDraw);
  // The eleven-digit form loses its first two digits, so that both forms start with a two-digit
  // year and share the checks below.
  if (d.size() == 11) d = d.substr(2, 9);
  if (d.size() != 9) return false;
  const int ano = (d[0] - '0') * 10 + (d[1] - '0');
  const int yy = anoCorrente2Digitos();
  if (ano < yy - 2 || ano > yy + 2) return false;
  return d[8] - '0' == dvModulo11Pesos2a9(d.substr(0, 8));
}

bool NumeroRECOPIValido(std::string_view nRECOPI) {
  const std::string d = SomenteNumeros(nRECOPI);
  if (d.size() != 20) return false;
  // The second check digit also covers the first one, so the order of the two matters: 18 digits,
  // then 19.
  return d[18] - '0' == dvModulo11Crescente(d.substr(0, 18)) &&
         d[19] - '0' == dvModulo11Crescente(d.substr(0, 19));
}

// Two unaccented letters in either case, followed by four digits.
bool NVEValido(std::string_view nve) {
  if (nve.size() != 6) return false;
  for (int i = 0; i < 2; ++i) {
    const char c = nve[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return SoDigitos(nve.substr(2));
}

bool XmlEstaAssinado(std::string_view xml) {
  // Searched in place, ignoring case, from the end, where a signature stands: a note of a
  // thousand items is not copied to be searched.
  constexpr std::string_view marca = "<signature";
  // Only the first argument is lowered: std::search passes the document's character first and the
  // mark's second, and the mark is already in lower case.
  const auto igual = [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b; };
  return std::search(xml.rbegin(), xml.rend(), marca.rbegin(), marca.rend(), igual) != xml.rend();
}

// Returns the block with empty digest, signature and certificate values, to be filled in when
// signing. The attribute text is placed right after the namespace's closing quote, so it must
// bring its own leading space.
std::string MontarModeloAssinatura(std::string_view uri, bool adicionarCertificado,
                                   std::string_view atributosSignature, TSSLDgst digest) {
  std::string metodo = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
  std::string resumo = "http://www.w3.org/2000/09/xmldsig#sha1";
  // Signature method and digest method change together; any value other than the two tested here
  // keeps SHA-1.
  if (digest == dgstSHA256) {
    metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
    resumo = "http://www.w3.org/2001/04/xmlenc#sha256";
  } else if (digest == dgstSHA512) {
    metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
    resumo = "http://www.w3.org/2001/04/xmlenc#sha512";
  }
  // The "#" is added here, so the caller passes the bare identifier; an empty one gives an empty
  // reference, which in XML-DSig means the whole document containing the signature.
  const std::string referencia = uri.empty() ? "" : "#" + std::string(uri);
  std::string r = std::string("<Signature xmlns=\"") + kNsDSig + "\"" +
                  std::string(atributosSignature) + ">";
  r += "<SignedInfo>";
  r += std::string("<CanonicalizationMethod Algorithm=\"") + kC14N + "\" />";
  r += "<SignatureMethod Algorithm=\"" + metodo + "\" />";
  r += "<Reference URI=\"" + referencia + "\">";
  r += "<Transforms>";
  r += std::string("<Transform Algorithm=\"") + kEnveloped + "\" />";
  r += std::string("<Transform Algorithm=\"") + kC14N + "\" />";
  r += "</Transforms>";
  r += "<DigestMethod Algorithm=\"" + resumo + "\" />";
  r += "<DigestValue></DigestValue>";
  r += "</Reference>";
  r += "</SignedInfo>";
  r += "<SignatureValue></SignatureValue>";
  r += "<KeyInfo>";
  if (adicionarCertificado) r += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  r += "</KeyInfo>";
  r += "</Signature>";
  return r;
}

// Returns the identifier without "#", as MontarModeloAssinatura expects it: <infNFe Id="NFe35">
// with element infNFe gives NFe35. A missing element or attribute gives an empty string, but an
// attribute without its double quotes throws.
std::string ExtrairURI(std::string_view xml, std::string_view elemento,
                       std::string_view atributoId) {
  const std::string atributo = (atributoId.empty() ? std::string("Id") : std::string(atributoId)) + "=";
  std::size_t inicio = 0;
  if (!elemento.empty()) {
    inicio = xml.find("<" + std::string(elemento));
    if (inicio == std::string_view::npos) return "";
  }
  const std::size_t p = xml.find(atributo, inicio);
  if (p == std::string_view::npos) return "";
  const std::size_t aspas1 = xml.find('"', p + atributo.size());
  if (aspas1 == std::string_view::npos)
    throw ERUDaDFeException("Não encontrei inicio do URI: aspas inicial");
  const std::size_t aspas2 = xml.find('"', aspas1 + 1);
  if (aspas2 == std::string_view::npos)
    throw ERUDaDFeException("Não encontrei inicio do URI: aspas final");
  return std::string(xml.substr(aspas1 + 1, aspas2 - aspas1 - 1));
}

TRUDaIBGE& ObterTabelaIBGE(std::string_view pasta) {
  static TRUDaIBGE tabela;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::string base = Trim(pasta).empty() ? pastaDoPrograma() : std::string(pasta);
  if (!base.empty() && base.back() != '/') base += '/';
  // Only the folder is replaced; the table keeps its own file name. A cache at /a/x.txt with
  // folder /b becomes /b/x.txt, and this stays in force until the next call changes it.
  std::string nome = std::filesystem::path(tabela.CacheArquivo).filename().string();
  if (nome.empty()) nome = "RUDaIBGE.txt";
  tabela.CacheArquivo = base + nome;
  return tabela;
}

std::string ObterMunicipioPorCodigo(int codigo, std::string& uf, std::string_view pasta,
                                    bool gerarErros) {
  uf.clear();
  // The first two of the seven digits are the state: 3550308 / 100000 = 35. An unknown state ends
  // here without consulting the table.
  if (!ValidarCodigoUF(codigo / 100000)) return "";
  try {
    const auto encontrados = ObterTabelaIBGE(pasta).BuscarPorCodigo(codigo);
    if (encontrados.empty()) return "";
    uf = encontrados.front().UF;
    return encontrados.front().Nome;
  } catch (const std::exception& e) {
    // Concerns failures of the lookup only: a code that is not found returns an empty name
    // whatever gerarErros says.
    if (gerarErros) throw ERUDaDFeException(e.what());
    uf.clear();
    return "";
  }
}

int ObterCodigoMunicipio(std::string_view nome, std::string_view uf, std::string_view pasta) {
  const auto encontrados = ObterTabelaIBGE(pasta).BuscarPorNome(nome, uf, false);
  // The first match wins and 0 means none; unlike the lookup by code, exceptions from the table
  // reach the caller.
  return encontrados.empty() ? 0 : encontrados.front().Codigo;
}

std::string CalcularHashCSRT(std::string_view csrt, std::string_view chave) {
  // The hash covers the CSRT followed directly by the key, with no separator; swapping them gives
  // another hash.
  return Base64Encode(SHA1(std::string(csrt) + std::string(chave)));
}

// Returns the group as a fragment with its own namespace, preceded by the XML declaration if the
// text has one. A group already declaring xmlns as its first attribute keeps it; otherwise the
// opening tag is rebuilt with ns, dropping prefix and attributes: <a:G x="1">t</a:G> becomes <G
// xmlns="ns">t</G>.
std::string ExtrairGrupoComNamespace(std::string_view xml, std::string_view grupo,
                                     std::string_view ns) {
  std::string declaracao;
  const std::size_t d1 = xml.find("<?");
  if (d1 != std::string_view::npos) {
    const std::size_t d2 = xml.find("?>", d1);
    if (d2 != std::string_view::npos) declaracao = std::string(xml.substr(d1, d2 + 2 - d1));
  }
  const std::string g(grupo);
  const std::string fim = "</" + g + ">";
  std::string resultado;
  const std::size_t comNs = xml.find("<" + g + " xmlns");
  if (comNs != std::string_view::npos) {
    // Skips "<", the name and " xmlns", which is 1 + size + 6 characters, so the copied part
    // starts at the equals sign and includes the rest of the opening tag.
    const std::size_t depois = comNs + g.size() + 7;
    const std::size_t f = xml.find(fim, depois);
    const std::string_view miolo =
        f == std::string_view::npos ? xml.substr(depois) : xml.substr(depois, f - depois);
    resultado = "<" + g + " xmlns" + std::string(miolo) + fim;
  } else {
    // The first element named G, in any letter case, with or without a prefix.
    std::size_t p = 0;
    std::size_t inicioConteudo = std::string_view::npos;
    std::string prefixo;
    while ((p = xml.find('<', p)) != std::string_view::npos) {
      std::size_t nome = p + 1;
      std::size_t q = nome;
      while (q < xml.size() && xml[q] != ' ' && xml[q] != '>' && xml[q] != '/') ++q;
      std::string_view tag = xml.substr(nome, q - nome);
      const std::size_t dois = tag.find(':');
      std::string_view local = dois == std::string_view::npos ? tag : tag.substr(dois + 1);
      // A closing tag stops the scan at its slash with an empty name, so it fails this test and
      // cannot be mistaken for the start of the group.
      if (q < xml.size() && (xml[q] == ' ' || xml[q] == '>') && SameTextAscii(local, g)) {
        const std::size_t gt = xml.find('>', q);
        if (gt == std::string_view::npos) break;
        inicioConteudo = gt + 1;
        prefixo = dois == std::string_view::npos ? "" : std::string(tag.substr(0, dois + 1));
        break;
      }
      p = q;
    }
    if (inicioConteudo != std::string_view::npos) {
      // The prefix still carries its colon, so the end tag sought matches the opening one. Without
      // an end tag the content runs to the end of the text.
      const std::size_t f = buscaSemCaixa(xml, "</" + prefixo + g + ">", inicioConteudo);
      const std::string_view conteudo = f == std::string::npos
                                            ? xml.substr(inicioConteudo)
                                            : xml.substr(inicioConteudo, f - inicioConteudo);
      if (!conteudo.empty())
        resultado = "<" + g + " xmlns=\"" + std::string(ns) + "\">" + std::string(conteudo) + fim;
    }
  }
  // Nothing found, or a group without content in the rebuilt case, gives an empty string rather
  // than a lone declaration.
  return resultado.empty() ? resultado : declaracao + resultado;
}

}  // namespace fiscal
