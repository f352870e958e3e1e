/*
 * Looks up companies by CNPJ and people by CPF in the federal revenue's public pages, turning the
 * returned HTML into plain structs. A lookup runs in one direction: the number is validated, the
 * address is taken from the services text, the form is posted, the page is searched for known
 * error texts, and then it is read by its labels. For companies, Captcha must run before Consulta,
 * because it stores the session cookies that Consulta sends back with the typed text. The company
 * page has each value on the line under its label, while the CPF page has both on one line, so the
 * two readers work differently. Failures that the lookups detect leave as the exception type of
 * that register, with a message for the user.
 */
#include "company/ConsultaReceita.h"

#include <fstream>
#include <sstream>

#include "fiscal/util/MunicipiosIBGE.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/net/http.h"
#include "platform/os/paths.h"

namespace empresa {
namespace {

// The built-in services texts: the register's public pages.
const char* kServicosCNPJ =
    "[ENDERECOS]\n"
    "CAPTCH=https://solucoes.receita.fazenda.gov.br/Servicos/cnpjreva/captcha/gerarCaptcha.asp\n"
    "REFER=https://solucoes.receita.fazenda.gov.br/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp\n"
    "POST=https://solucoes.receita.fazenda.gov.br/Servicos/cnpjreva/valida.asp\n";
const char* kServicosCPF =
    "[ENDERECOS]\n"
    "CAPTCH=https://servicos.receita.fazenda.gov.br/Servicos/CPF/ConsultaSituacao/captcha/gerarCaptcha.asp\n"
    "POST=https://servicos.receita.fazenda.gov.br/Servicos/CPF/ConsultaSituacao/ConsultaPublicaExibir.asp\n";

std::string trim(const std::string& s) { return fiscal::Trim(s); }

// Drops everything from a "<" up to the next ">", so "a<b>c" gives "ac". A ">" outside a tag is
// kept as text, and a "<" that is never closed swallows the rest of the page. Line breaks between
// tags survive, and the label readers depend on them. Entities such as &nbsp; are left for the
// callers to replace.
std::string semTags(const std::string& html) {
  std::string out;
  out.reserve(html.size());
  bool dentro = false;
  for (char c : html) {
    if (c == '<') dentro = true;
    else if (c == '>' && dentro) dentro = false;
    else if (!dentro) out += c;
  }
  return out;
}

// Blank lines are left out, so the value of a label is the very next element however many empty
// lines the page puts between them. The lines kept are not trimmed here, which is why the readers
// trim when they compare.
std::vector<std::string> linhas(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  std::string l;
  while (std::getline(in, l)) {
    // getline cuts at the line feed only, so a page or file with CRLF endings would otherwise keep
    // a carriage return at the end of each line.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!trim(l).empty()) r.push_back(l);
  }
  return r;
}

// Trims the ends and reduces each run of spaces to one, so "RUA  A   B" becomes "RUA A B". Only
// the space character is collapsed; a tab inside the text stays.
std::string colapsa(const std::string& s) {
  std::string r;
  for (char c : trim(s)) {
    if (c == ' ' && !r.empty() && r.back() == ' ') continue;
    r += c;
  }
  return r;
}

// Reads the value under `rotulo` and deletes the label line.
std::string extraiCNPJ(std::vector<std::string>& ls, const std::string& rotulo) {
  // The whole trimmed line must equal the label, so "NÚMERO" does not stop at "NÚMERO DE
  // INSCRIÇÃO". A missing label, or one on the last line, gives an empty string and leaves the
  // list unchanged.
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (trim(ls[i]) != rotulo) continue;
    if (i + 1 >= ls.size()) return {};
    std::string v = fiscal::SubstituirTodos(trim(ls[i + 1]), "&nbsp;", " ");
    // Only the label goes; the value stays in the list and can serve as the label of the line
    // after it. From the lines L, A, B, asking for L returns A and leaves A, B; asking for A then
    // returns B. Company type and secondary activities are read this way.
    ls.erase(ls.begin() + static_cast<long>(i));
    return v;
  }
  return {};
}

// Accepts exactly dd/mm/yyyy, so "05/03/2019" is cut into year 2019, month 3 and day 5. Any other
// length, misplaced slashes or an impossible date gives an empty date instead of an error.
rtl::Date dataBR(const std::string& t) {
  const std::string s = trim(t);
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return {};
  rtl::Date d{std::atoi(s.substr(6, 4).c_str()), std::atoi(s.substr(3, 2).c_str()), std::atoi(s.substr(0, 2).c_str())};
  return d.isValid() ? d : rtl::Date{};
}

// These texts mark where the list of secondary activities stops. A label missing here would be
// taken for one more activity if it followed the list directly.
const char* const kRotulosCNPJ[] = {"NÚMERO DE INSCRIÇÃO",
                                    "DATA DE ABERTURA",
                                    "NOME EMPRESARIAL",
                                    "TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)",
                                    "PORTE",
                                    "CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL",
                                    "CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS",
                                    "LOGRADOURO",
                                    "NÚMERO",
                                    "COMPLEMENTO",
                                    "CEP",
                                    "BAIRRO/DISTRITO",
                                    "MUNICÍPIO",
                                    "UF",
                                    "SITUAÇÃO CADASTRAL",
                                    "SITUAÇÃO ESPECIAL",
                                    "DATA DA SITUAÇÃO CADASTRAL",
                                    "DATA DA SITUAÇÃO ESPECIAL",
                                    "CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA",
                                    "ENDEREÇO ELETRÔNICO",
                                    "TELEFONE",
                                    "ENTE FEDERATIVO RESPONSÁVEL (EFR)",
                                    "MOTIVO DE SITUAÇÃO CADASTRAL"};

bool ehRotulo(const std::string& v) {
  for (const char* r : kRotulosCNPJ)
    if (v == r) return true;
  return false;
}

// The page may fill a field with asterisks: "********" becomes empty and "***SP" becomes "SP". An
// emptied city or state also switches off the municipality search in LerPaginaCNPJ.
std::string tiraAsteriscosIniciais(const std::string& s) {
  const auto p = s.find_first_not_of('*');
  return p == std::string::npos ? std::string() : s.substr(p);
}

std::string semAcentoMaiusculo(const std::string& s) { return fiscal::UpperAscii(fiscal::RetirarAcentosFiscal(s)); }

// Replacements run in table order, and &amp; has to stay last. "&amp;lt;" then ends as the literal
// text "&lt;"; with &amp; first, a later pass would turn it into "<".
std::string decodificaEntidades(std::string s) {
  static const std::pair<const char*, const char*> kEntidades[] = {
      {"&nbsp;", " "},      {"&quot;", "\""},     {"&#39;", "'"},       {"&lt;", "<"},        {"&gt;", ">"},
      {"&aacute;", "á"},    {"&eacute;", "é"},    {"&iacute;", "í"},    {"&oacute;", "ó"},    {"&uacute;", "ú"},
      {"&Aacute;", "Á"},    {"&Eacute;", "É"},    {"&Iacute;", "Í"},    {"&Oacute;", "Ó"},    {"&Uacute;", "Ú"},
      {"&atilde;", "ã"},    {"&otilde;", "õ"},    {"&Atilde;", "Ã"},    {"&Otilde;", "Õ"},    {"&ccedil;", "ç"},
      {"&Ccedil;", "Ç"},    {"&acirc;", "â"},     {"&ecirc;", "ê"},     {"&ocirc;", "ô"},     {"&Acirc;", "Â"},
      {"&Ecirc;", "Ê"},     {"&Ocirc;", "Ô"},     {"&agrave;", "à"},    {"&Agrave;", "À"},    {"&amp;", "&"}};
  for (auto [de, para] : kEntidades) s = fiscal::SubstituirTodos(std::move(s), de, para);
  return s;
}

// The request is taken by value, so the retry loop in Consulta posts the same data each time,
// whatever happens to this copy.
net::HttpResponse pede(net::HttpRequest r, const net::TransferOptions& o) { return net::httpRequest(r, o); }

// Builds one Cookie header value from all Set-Cookie headers, keeping the part before the first
// ";" and dropping attributes such as path. "A=1; path=/" and "B=2" give "A=1; B=2". Header names
// are compared in lower case because HTTP does not distinguish case in them.
std::string cookiesDe(const net::HttpResponse& r) {
  std::string c;
  for (const auto& [n, v] : r.headers) {
    if (fiscal::LowerAscii(n) != "set-cookie") continue;
    const std::string par = v.substr(0, v.find(';'));
    c += (c.empty() ? "" : "; ") + par;
  }
  return c;
}

}  // namespace

// Sections are not looked at: the key may stand anywhere in a line, and the first line holding it
// wins. The value runs from the first match to the end of the line, so further "=" signs in an
// address are kept. An absent key gives an empty string.
std::string ObterEndereco(const std::string& servicos, const std::string& chave) {
  for (const auto& l : linhas(servicos)) {
    const auto p = l.find(chave + "=");
    if (p != std::string::npos) return trim(l.substr(p + chave.size() + 1));
  }
  return {};
}

// A file with any text replaces the built-in addresses as a whole; the two are not merged, so a
// key the file lacks comes back empty from ObterEndereco. A missing, unreadable or blank file
// falls back to the built-in text, which is the company one for any resource name other than the
// CPF one.
std::string CarregarEnderecos(const std::filesystem::path& ini, const std::string& recurso) {
  const auto arquivo = ini.empty() ? os::programFolder() / (recurso + ".ini") : ini;
  std::ifstream f(arquivo, std::ios::binary);
  if (f) {
    std::string texto{std::istreambuf_iterator<char>(f), {}};
    if (!trim(texto).empty()) return texto;
  }
  return recurso == "RUDaConsultaCPFServicos" ? kServicosCPF : kServicosCNPJ;
}

std::string CorpoFormulario(const std::vector<std::pair<std::string, std::string>>& campos) {
  auto codifica = [](const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string r;
    // The bytes must be unsigned: a negative char is not valid input for isalnum and would index
    // outside the hex table. UTF-8 letters are encoded byte by byte, so "ç" (C3 A7) becomes
    // "%C3%A7".
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') r += static_cast<char>(c);
      else r += '%', r += hex[c >> 4], r += hex[c & 15];
    }
    return r;
  };
  std::string b;
  for (const auto& [n, v] : campos) b += (b.empty() ? "" : "&") + codifica(n) + "=" + codifica(v);
  return b;
}

// Searches the raw page, tags included, so a text is found only when no tag or entity breaks it.
// The first match decides, and an empty result tells Consulta to go on and read the page.
std::string ProcurarMensagemErroCNPJ(const std::string& p) {
  if (p.find("Imagem com os caracteres anti robô") != std::string::npos) return "Catpcha errado.";
  if (p.find("Erro na Consulta") != std::string::npos) return "Erro na Consulta. Atualize o Captcha";
  const char* naoExiste =
      "Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi digitado "
      "corretamente.";
  if (p.find(naoExiste) != std::string::npos) return naoExiste;
  if (p.find("a. No momento não podemos atender a sua solicitação. Por favor tente mais tarde.") != std::string::npos)
    return "Erro no site da receita federal. Tente mais tarde.";
  return {};
}

// The list of lines shrinks as labels are consumed, so the order of the reads is part of the
// logic. A label that is not on the page just leaves its field empty; only a missing company name
// is an error.
RespostaCNPJ LerPaginaCNPJ(const std::string& pagina, bool removerEspacosDuplos, bool pesquisarIBGE) {
  auto ls = linhas(semTags(pagina));
  RespostaCNPJ r;
  r.CNPJ = extraiCNPJ(ls, "NÚMERO DE INSCRIÇÃO");
  // The company type has no label of its own; it stands under the number, so the number just read
  // is used as the label.
  if (!r.CNPJ.empty()) r.EmpresaTipo = extraiCNPJ(ls, r.CNPJ);
  r.Abertura = dataBR(extraiCNPJ(ls, "DATA DE ABERTURA"));
  r.RazaoSocial = extraiCNPJ(ls, "NOME EMPRESARIAL");
  r.Fantasia = extraiCNPJ(ls, "TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)");
  r.Porte = extraiCNPJ(ls, "PORTE");
  r.CNAE1 = extraiCNPJ(ls, "CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL");
  const char* rotulo2 = "CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS";
  // With the lines heading, A, B, LOGRADOURO, the heading yields A, A yields B, and B yields
  // LOGRADOURO, which ends the inner loop. LOGRADOURO itself stays in the list for the address
  // read below. The outer loop then asks for the heading again, in case the page repeats it.
  for (std::string v = extraiCNPJ(ls, rotulo2); !trim(v).empty(); v = extraiCNPJ(ls, rotulo2)) {
    // The list ends at a blank value or at the next label of the page.
    while (!trim(v).empty() && !ehRotulo(trim(v))) {
      r.CNAE2.push_back(colapsa(v));
      v = extraiCNPJ(ls, v);
    }
  }
  r.Endereco = extraiCNPJ(ls, "LOGRADOURO");
  r.Numero = extraiCNPJ(ls, "NÚMERO");
  r.Complemento = extraiCNPJ(ls, "COMPLEMENTO");
  const std::string cep = fiscal::SomenteNumeros(extraiCNPJ(ls, "CEP"));
  // Eight digits such as 01310100 become 01310-100, and anything after the eighth is dropped. Five
  // digits or fewer are kept without a hyphen.
  r.CEP = cep.size() > 5 ? cep.substr(0, 5) + "-" + cep.substr(5, 3) : cep;
  r.Bairro = extraiCNPJ(ls, "BAIRRO/DISTRITO");
  r.Cidade = extraiCNPJ(ls, "MUNICÍPIO");
  r.UF = extraiCNPJ(ls, "UF");
  r.Situacao = extraiCNPJ(ls, "SITUAÇÃO CADASTRAL");
  r.SituacaoEspecial = extraiCNPJ(ls, "SITUAÇÃO ESPECIAL");
  r.DataSituacao = dataBR(extraiCNPJ(ls, "DATA DA SITUAÇÃO CADASTRAL"));
  const std::string dse = extraiCNPJ(ls, "DATA DA SITUAÇÃO ESPECIAL");
  if (!dse.empty() && !fiscal::NaoContemCaractere(dse, "*")) r.DataSituacaoEspecial = dataBR(dse);
  r.NaturezaJuridica = extraiCNPJ(ls, "CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA");
  r.EndEletronico = extraiCNPJ(ls, "ENDEREÇO ELETRÔNICO");
  // Blank lines are gone from the list, so with no e-mail on the page the line under its label is
  // the next label. That text is cleared here, and the TELEFONE line is still there for the next
  // read.
  if (trim(r.EndEletronico) == "TELEFONE") r.EndEletronico.clear();
  r.Telefone = extraiCNPJ(ls, "TELEFONE");
  r.EFR = extraiCNPJ(ls, "ENTE FEDERATIVO RESPONSÁVEL (EFR)");
  r.MotivoSituacaoCad = extraiCNPJ(ls, "MOTIVO DE SITUAÇÃO CADASTRAL");
  // Has to come before the municipality search, which is skipped when either field is empty.
  r.Cidade = tiraAsteriscosIniciais(r.Cidade);
  r.UF = tiraAsteriscosIniciais(r.UF);
  if (pesquisarIBGE && !r.Cidade.empty() && !r.UF.empty()) {
    fiscal::TRUDaIBGE ibge;
    // The search may return several names, so a candidate counts only when the names agree without
    // accents and case and the state is identical. The first such entry is used; if there is none,
    // both codes stay empty.
    for (const auto& m : ibge.BuscarPorNome(r.Cidade, r.UF, false))
      if (semAcentoMaiusculo(m.Nome) == semAcentoMaiusculo(r.Cidade) && m.UF == r.UF) {
        r.IBGE_Municipio = std::to_string(m.Codigo);
        // An IBGE municipality code begins with the two digits of its state: 3550308 gives "35".
        r.IBGE_UF = r.IBGE_Municipio.substr(0, 2);
        break;
      }
  }
  // The company name decides whether this was a result page at all. An unknown page finds no
  // labels, would otherwise return an empty answer, and ends here instead.
  if (trim(r.RazaoSocial).empty()) throw ERUDaConsultaCNPJException("Não foi possível obter os dados.");
  if (removerEspacosDuplos)
    for (auto* s : {&r.RazaoSocial, &r.Fantasia, &r.Endereco, &r.Numero, &r.Complemento, &r.Bairro, &r.Cidade})
      *s = colapsa(*s);
  return r;
}

TRUDaConsultaCNPJ::TRUDaConsultaCNPJ() { Opcoes.timeoutMs = 30000; }

// The services text is loaded anew on each call, so a changed file takes effect at the next
// request.
std::string TRUDaConsultaCNPJ::servicos() { return CarregarEnderecos(IniServicos, "RUDaConsultaCNPJServicos"); }

std::string TRUDaConsultaCNPJ::Captcha() {
  const std::string erro = "Erro na hora de fazer o download da imagem do captcha.\r\n";
  net::HttpResponse r;
  // Covers the reading of the addresses as well as the transfer, so a failure in either carries
  // the download message in front of its own.
  try {
    net::HttpRequest q;
    q.url = ObterEndereco(servicos(), "CAPTCH");
    r = pede(q, Opcoes);
  } catch (const std::exception& e) {
    throw ERUDaConsultaCNPJException(erro + e.what());
  }
  if (r.status == 404) throw ERUDaConsultaCNPJException(erro + "Serviço depreciado pela RFB! não disponivel para consulta.");
  if (r.status != 200)
    throw ERUDaConsultaCNPJException(erro + "O servidor respondeu " + std::to_string(r.status) + ".");
  // Replaces the cookies of the previous image and is reached only on status 200; a failed
  // download leaves the earlier ones in place. Consulta needs the cookies that came with the image
  // the user is reading.
  cookies_ = cookiesDe(r);
  return r.body;
}

RespostaCNPJ TRUDaConsultaCNPJ::Consulta(const std::string& cnpj, const std::string& captcha, bool removerEspacosDuplos) {
  // The number without its mask; an alphanumeric CNPJ keeps its letters, in capitals.
  const std::string digitos = fiscal::DocumentoSemMascara(cnpj);
  // An invalid number is refused before any request goes out, which spares the user's captcha
  // text.
  if (!lib::ValidaCNPJ(digitos)) throw ERUDaConsultaCNPJException("CNPJ inválido: " + cnpj);
  const std::string s = servicos();
  net::HttpRequest q;
  q.method = "POST";
  q.url = ObterEndereco(s, "POST");
  q.body = CorpoFormulario({{"origem", "comprovante"},
                            {"cnpj", digitos},
                            {"txtTexto_captcha_serpro_gov_br", trim(captcha)},
                            {"search_type", "cnpj"}});
  // The page's own cookies are sent together with "flag=1"; if Captcha stored none, "flag=1" goes
  // alone.
  q.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
               {"Cookie", cookies_.empty() ? "flag=1" : cookies_ + "; flag=1"},
               {"Referer", ObterEndereco(s, "REFER")}};
  std::string pagina;
  // The post is repeated only when the answer is the request form again, recognised by two texts
  // that must both be present. Transfer errors and bad statuses throw at once. If the third answer
  // is still the form, it goes on to the checks below like any other page.
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    net::HttpResponse r;
    try {
      r = pede(q, Opcoes);
    } catch (const net::TransferError& e) {
      throw ERUDaConsultaCNPJException(e.kind() == net::TransferError::Kind::Timeout
                                           ? std::string("A receita federal não respondeu no tempo limite.")
                                           : std::string(e.what()));
    }
    if (!r.ok())
      throw ERUDaConsultaCNPJException("A receita federal respondeu com erro " + std::to_string(r.status) + ".");
    pagina = r.body;
    const bool pedido = pagina.find("Captcha Sonoro") != std::string::npos &&
                        pagina.find("Digite o número de CNPJ da empresa e clique em") != std::string::npos;
    if (!pedido) break;
  }
  // Must come before the reading: an error page has no company name, and LerPaginaCNPJ would
  // report only its general message.
  if (auto m = ProcurarMensagemErroCNPJ(pagina); !m.empty()) throw ERUDaConsultaCNPJException(m);
  return LerPaginaCNPJ(pagina, removerEspacosDuplos, PesquisarIBGE);
}

// Same contract as the company version: the first known text found gives the message, and empty
// means the page can be read. The two texts of the table are returned exactly as searched.
std::string ProcurarMensagemErroCPF(const std::string& p) {
  const char* textos[] = {"O número do CPF não é válido. Verifique se o mesmo foi digitado corretamente.",
                          "Não existe no Cadastro de Pessoas Jurídicas o número de CPF informado. Verifique se o "
                          "mesmo foi digitado corretamente."};
  if (p.find("Os caracteres da imagem não foram preenchidos corretamente") != std::string::npos)
    return "Os caracteres da imagem não foram preenchidos corretamente.";
  for (const char* t : textos)
    if (p.find(t) != std::string::npos) return t;
  if (p.find("a. No momento não podemos atender a sua solicitação. Por favor tente mais tarde.") != std::string::npos)
    return "Erro no site da receita federal. Tente mais tarde.";
  return {};
}

RespostaCPF LerPaginaCPF(const std::string& pagina, bool removerEspacosDuplos) {
  // Tags are removed before the entities are decoded; in the other order a decoded "<" would be
  // taken for the start of a tag and text would be lost.
  const auto ls = linhas(decodificaEntidades(semTags(pagina)));
  // Takes the first line containing the label and returns what remains of it, so "Nome: ANA" gives
  // "ANA". Nothing is removed from the list, so these reads do not depend on their order.
  auto extrai = [&](const std::string& rotulo) -> std::string {
    for (const auto& l : ls)
      if (l.find(rotulo) != std::string::npos) return trim(fiscal::SubstituirTodos(l, rotulo, " "));
    return {};
  };
  RespostaCPF r;
  r.CPF = extrai("No do CPF:");
  r.Nome = extrai("Nome:");
  // "Nome Civil:" does not contain "Nome:", so a page that carries only the civil name needs this
  // second read.
  if (trim(r.Nome).empty()) r.Nome = extrai("Nome Civil:");
  r.DataNascimento = extrai("Data de Nascimento:");
  r.Situacao = extrai("Situação Cadastral:");
  r.DataInscricao = extrai("Data da Inscrição:");
  r.Emissao = extrai("Comprovante emitido às:");
  r.CodCtrlControle = extrai("Código de controle do comprovante:");
  r.DigitoVerificador = extrai("Digito Verificador:");
  // Checked before the general failure below, so that a birth date that does not match gets its
  // own message. It needs a missing name too; a page that has the name is accepted.
  if (trim(r.Nome).empty() && !extrai("Data de nascimento informada").empty())
    throw ERUDaConsultaCPFException("Data de nascimento divergente da base da Receita Federal.");
  if (trim(r.Nome).empty()) throw ERUDaConsultaCPFException("Não foi possível obter os dados.");
  if (removerEspacosDuplos) r.Nome = colapsa(r.Nome);
  return r;
}

TRUDaConsultaCPF::TRUDaConsultaCPF() { Opcoes.timeoutMs = 30000; }

void TRUDaConsultaCPF::Captcha() {
  throw ERUDaConsultaCPFException(
      "A consulta de CPF na Receita Federal não está disponível: a Receita Federal encerrou o endereço de consulta "
      "que o sistema usava. Digite o nome e a data de nascimento da pessoa.");
}

RespostaCPF TRUDaConsultaCPF::Consulta(const std::string& cpf, const std::string& dataNasc, const std::string& captcha,
                                       bool removerEspacosDuplos) {
  // Only the digits are validated, but the number is posted as the caller typed it, mask included.
  if (!lib::ValidaCPF(fiscal::SomenteNumeros(cpf))) throw ERUDaConsultaCPFException("CPF inválido: " + cpf);
  net::HttpRequest q;
  q.method = "POST";
  q.url = ObterEndereco(CarregarEnderecos(IniServicos, "RUDaConsultaCPFServicos"), "POST");
  q.body = CorpoFormulario({{"TxtCPF", cpf},
                            {"txtDataNascimento", dataNasc},
                            {"txtToken_captcha_serpro_gov_br", ""},
                            {"txtTexto_captcha_serpro_gov_br", trim(captcha)},
                            {"Enviar", "Consultar"}});
  // Unlike the company lookup, this one sends no cookies or referrer and posts just once.
  q.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  net::HttpResponse r;
  try {
    r = pede(q, Opcoes);
  } catch (const net::TransferError& e) {
    throw ERUDaConsultaCPFException(e.kind() == net::TransferError::Kind::Timeout
                                        ? std::string("A receita federal não respondeu no tempo limite.")
                                        : std::string(e.what()));
  }
  if (!r.ok()) throw ERUDaConsultaCPFException("A receita federal respondeu com erro " + std::to_string(r.status) + ".");
  if (auto m = ProcurarMensagemErroCPF(r.body); !m.empty()) throw ERUDaConsultaCPFException(m);
  return LerPaginaCPF(r.body, removerEspacosDuplos);
}

}  // namespace empresa
