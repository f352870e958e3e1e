/*
 * Checks the quantities typed at the counter, builds the lines of the receipt tape, turns a
 * setting into an end-of-sale document and decides whether a stored sale may be altered or
 * deleted. The functions share no state and work on their arguments; RecusaFrenteCaixa alone reads
 * the database. The screen's CalculaTotal asks CupomTela for the whole tape again, and mostraFita
 * then compares it with the lines already shown.
 */
#include "sales/FrenteCaixa.h"

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "sales/ExcluiVenda.h"

using rtl::Decimal;

namespace vendas {

std::optional<Decimal> PrefixoQuantidade(const std::string& texto) {
  const auto d = Decimal::parseDisplay(texto);
  // Text that does not parse, zero, negatives and anything above 999 give nothing; 999 itself
  // passes. There is no whole-number test here.
  if (!d || !d->isPositive() || *d > Decimal::fromInt(999)) return std::nullopt;
  return d;
}

bool QuantidadeNoLimite(const Decimal& q) {
  // Raw values count ten-thousandths, so the remainder test refuses a fourth decimal: 1,234 is raw
  // 12340 and passes, 1,2345 is raw 12345 and fails.
  return q.isPositive() && q <= Decimal::fromRaw(999999990) && q.raw() % 10 == 0;  // 99.999,999
}

std::vector<std::string> CupomTela(const EmpresaVenda& empresa, const CabecalhoTela& cab,
                                   const std::vector<ItemDocumento>& itens,
                                   const std::map<std::int64_t, std::string>& fornecedores) {
  std::vector<std::string> l{empresa.empresa,
                             empresa.linhaEndereco(),
                             empresa.linhaCidade(),
                             "E-mail: " + empresa.email,
                             "Doc: " + cab.documento + " Numero: " + cab.numero + " Data: " + rtl::DateToStr(cab.data) +
                                 " Hora: " + rtl::TimeToStr(cab.hora),
                             " ",
                             std::string(40, '-'),
                             "Produto     Qtd   R$ Valor",
                             std::string(40, '-')};
  for (std::size_t i = 0; i < itens.size(); ++i) {
    const auto& it = itens[i];
    l.push_back(lib::CompletaZeros(std::to_string(i + 1), 3) + " - " + it.descricao);
    // A product without an entry in the map still gets its line, with the supplier code left
    // blank.
    const auto f = fornecedores.find(it.codigo);
    l.push_back(std::to_string(it.codigo) + " | " + (f == fornecedores.end() ? std::string() : f->second) + " " +
                Dinheiro(it.preco) + " x " + it.quantidade.edit(3) + " = " + Dinheiro(it.total));
  }
  return l;
}

std::optional<DocumentoFinal> DocumentoAutomatico(const std::string& configuracao) {
  if (configuracao == "F8") return DocumentoFinal::Cupom;
  // Nenhum is a decision to issue nothing, unlike the empty result at the end. The comparisons are
  // exact, so "esc" in lower case counts as unset.
  if (configuracao == "ESC") return DocumentoFinal::Nenhum;
  if (configuracao == "1") return DocumentoFinal::CFe;
  if (configuracao == "3") return DocumentoFinal::NFCe;
  if (configuracao == "7") return DocumentoFinal::NFSe;
  if (configuracao == "9") return DocumentoFinal::NFe;
  return std::nullopt;
}

std::string TextoDocumentoIndisponivel(DocumentoFinal d) {
  // NF-e is the fallback branch, so pass only the four fiscal kinds: Cupom or Nenhum would be
  // named NF-e too.
  const char* nome = d == DocumentoFinal::CFe    ? "CF-e"
                     : d == DocumentoFinal::NFCe ? "NFC-e"
                     : d == DocumentoFinal::NFSe ? "NFS-e"
                                                 : "NF-e";
  return std::string("A emissão de ") + nome + " pelo Frente de Caixa não está disponível nesta versão.";
}

std::optional<RecusaFrente> RecusaFrenteCaixa(db::Connection& c, const std::string& documento,
                                              const std::string& numero, bool alterar, std::int64_t usuario,
                                              bool acessoCompleto) {
  const std::int64_t vendedor =
      rtl::StrToInt64Def(lib::RetornaValorCampo(c, "Vendedor", "tvenda", "Numero", numero), 0);
  auto r = alterar ? RecusaAlteracaoVenda(c, documento, numero, vendedor, usuario, acessoCompleto)
                   : RecusaExclusaoVenda(c, documento, numero, vendedor, usuario, acessoCompleto);
  if (r) return RecusaFrente{*r};
  // The table is looked for first because querying a missing one would fail; a database without it
  // has no pending service invoice to report.
  if (schema::tableExists(c, "tnfseprotocolo") &&
      !c.query("SELECT Controle FROM tnfseprotocolo WHERE DocOrigem = :pD AND NumOrigem = :pN LIMIT 1",
               {{"pD", documento}, {"pN", numero}})
           .empty())
    return RecusaFrente{"Esta venda esta aguardando o processamento da NFS-e.", true};
  return std::nullopt;
}

}  // namespace vendas
