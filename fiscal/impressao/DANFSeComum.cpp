/*
 * Builds the texts and amounts printed on the service invoice, and prepares its page. The
 * functions keep no state: they take the invoice, the report settings or plain values and return
 * what is to be printed, except Pagina, which changes the report it is given. Values from the
 * invoice generally come first, with the settings or a calculation filling in for empty ones.
 */
#include "fiscal/impressao/DANFSeComum.h"

#include <cstdlib>

#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal::danfse {

std::string Moeda(rtl::Decimal v) { return v.display(2); }

// A total of zero is taken as not filled in and worked out to two decimals: 3 units at 10.50 give
// 31.50. A total that is present is used even if it differs from that product.
rtl::Decimal TotalDoItem(const nfse::TItemServicoCollectionItem& it) {
  return it.ValorTotal.isZero() ? it.Quantidade.times(it.ValorUnitario, 2) : it.ValorTotal;
}

// Follows the same rule as the total: a base of 1000.00 at a rate of 5 gives 50.00 when the item
// carries no tax amount.
rtl::Decimal IssDoItem(const nfse::TItemServicoCollectionItem& it) {
  return it.ValorISS.isZero() ? it.BaseCalculo.percent(it.Aliquota, 2) : it.ValorISS;
}

std::string ValorOu(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

// Pads a number to eleven digits, so " 123 " becomes "00000000123". Text that is empty or holds
// anything but digits comes back as received, blanks included. The limit of 18 digits keeps stoll
// within its range, since some 19-digit numbers would make it throw.
std::string NumeroOnze(const std::string& numero) {
  const std::string t = rtl::Trim(numero);
  bool digitos = !t.empty() && t.size() <= 18;
  for (char c : t) digitos = digitos && c >= '0' && c <= '9';
  if (!digitos) return numero;
  return rtl::FormatFloat("00000000000", static_cast<double>(std::stoll(t)));
}

std::string Competencia(const nfse::TNFSe& n, const char* formato) {
  return n.Competencia.isNull() ? std::string() : rtl::FormatDateTime(formato, n.Competencia);
}

// Any one of the four signs of cancellation is enough. They are tested before the environment, so
// a cancelled invoice from the test environment is stamped as cancelled. An empty result means no
// stamp.
std::string Carimbo(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n) {
  if (d.Cancelada || !n.NfseCancelamento.DataHora.isNull() || n.SituacaoNfse == nfse::snCancelado ||
      n.StatusRps == nfse::srCancelado)
    return "NFS-e CANCELADA";
  if (d.Producao == nfse::snNao) return "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
  return {};
}

// The digits pass through an integer: "01310-100" becomes 1310100 before it is formatted, and a
// text without digits becomes 0.
std::string CepFormatado(const std::string& cep) { return FormatarCEP(std::atoi(SomenteDigitos(cep).c_str())); }

// Gives three lines: street, district with city and state, and contacts. The labels for CEP, phone
// and e-mail appear just when there is a value, but the line breaks stay even if a line has
// nothing to show.
std::string EnderecoPrestador(const TPrestadorConfig& p) {
  std::string a = rtl::Trim(p.Endereco);
  if (!rtl::Trim(p.Numero).empty()) a += ", " + rtl::Trim(p.Numero);
  return a + " " + rtl::Trim(p.Complemento) + "\n" + rtl::Trim(p.Bairro) + " - " + rtl::Trim(p.Municipio) + " - " +
         rtl::Trim(p.UF) + (p.CEP.empty() ? "" : " CEP: " + CepFormatado(p.CEP)) + "\n" +
         (p.Fone.empty() ? "" : "Fone: " + FormatarFone(p.Fone)) + " " + (p.EMail.empty() ? "" : "e-mail: " + p.EMail);
}

// Without a street in the invoice, the address from the settings is used, still with the invoice's
// CEP. The state "EX" marks an address abroad, printed with the country in place of number,
// district and CEP.
std::string EnderecoTomador(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n) {
  const nfse::TEndereco& e = n.Tomador.Endereco;
  const std::string cep = CepFormatado(e.CEP);
  if (e.Endereco.empty()) return rtl::Trim(d.Tomador.Endereco) + " - CEP: " + cep;
  if (e.UF == "EX") return rtl::Trim(e.Endereco) + ", Pais: " + rtl::Trim(e.xPais);
  return rtl::Trim(e.Endereco) + ", " + rtl::Trim(e.Numero) + " - " + rtl::Trim(e.Bairro) + " - CEP: " + cep;
}

std::string FoneTomador(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n) {
  return !n.Tomador.Contato.Telefone.empty() ? FormatarFone(n.Tomador.Contato.Telefone) : FormatarFone(d.Tomador.Fone);
}

// A text of more than 11 characters is treated as a CNPJ and its digits are filled with zeros to
// 14: "1234567000195" becomes "01234567000195". The test for 14 or more digits must come first, as
// 14 - d.size() is unsigned and would wrap to a huge count.
std::string CpfCnpjTomador(const std::string& cpfCnpj) {
  const std::string d = SomenteDigitos(cpfCnpj);
  if (cpfCnpj.size() <= 11 || d.size() >= 14) return FormatarCNPJouCPF(d);
  return FormatarCNPJouCPF(std::string(14 - d.size(), '0') + d);
}

// A print time set in the report takes the place of the clock, so the same line can be produced
// again.
std::string LinhaImpressao(const TRUDaNFSeXDANFSeRL& d) {
  const rtl::DateTime agora = d.MomentoImpressao.isNull() ? rtl::DateTime::now() : d.MomentoImpressao;
  std::string r = "DATA E HORA DA IMPRESSÃO: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn", agora);
  if (!d.Usuario.empty()) r += "   USUÁRIO: " + d.Usuario;
  return r;
}

std::string LinhaSistema(const TRUDaNFSeXDANFSeRL& d) {
  return d.Sistema.empty() ? std::string() : "Desenvolvido por " + d.Sistema;
}

std::string Quebras(const std::string& texto, const std::string& sequencia) {
  return SubstituirTodos(texto, sequencia, "\n");
}

std::string PontoEVirgula(std::string texto) {
  for (char& c : texto)
    if (c == ';') c = '\n';
  return texto;
}

// The page setup is replaced as a whole, so it has to come before the adjustments; settings made
// on r.page before this call are lost.
void Pagina(report::Report& r, const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n) {
  r.page = report::PageSetup::a4();
  TDFeReportFortes::AjustarReport(r, d);
  TDFeReportFortes::AjustarMargem(r, d);
  r.title = form::Q("NFS-e: " + n.Numero);
}

}  // namespace fiscal::danfse
