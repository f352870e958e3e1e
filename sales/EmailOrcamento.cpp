/*
 * Turns a stored quote or sale into the lines of a plain-text message. Each public function runs
 * one query for the header and one for the items, and passes both results to the same formatter.
 * The two header queries return the same column names, as do the two item queries, and the
 * formatter depends on that because it reads fields by name.
 */
#include "sales/EmailOrcamento.h"

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/text.h"
#include "sales/Documento.h"

using rtl::Decimal;

namespace vendas {
namespace {

std::string reais(const db::Field& f) { return "R$ " + Dinheiro(f.asDecimal()); }

// The listing from the header row `cab` (empty: an unknown document) and the item rows.
std::vector<std::string> mensagem(const db::Result& cab, const db::Result& itens, const std::string& titulo,
                                  const std::string& empresa, bool oficina) {
  const db::Row* o = cab.empty() ? nullptr : &cab[0];
  // Without a header row every field reads as empty text, so the name, vehicle and remark lines
  // keep their place in the message.
  auto campo = [o](const char* nome) { return o ? (*o)[nome].asString() : std::string(); };
  std::vector<std::string> m{empresa, titulo, "Para: " + campo("Nome"), ""};
  // The widths here must match those of the item lines: 10, 43, 3 and 8 with a space between them.
  const std::string cabecalho = lib::AlinhaEsquerda("Controle", 10) + " " +
                                lib::AlinhaEsquerda(oficina ? "Descrição:" : "Descrição dos Items", 43) + " " +
                                lib::AlinhaEsquerda("Qtd", 3) + " " +
                                lib::AlinhaEsquerda(oficina ? "R$ Valor" : "   Valor", 8);
  if (oficina) {
    m.push_back("Placa:   " + campo("Placa"));
    m.push_back("Veiculo: " + campo("Veiculo"));
    m.push_back("");
  }
  m.push_back(cabecalho);
  m.push_back("");
  // The product text is cut to 43 characters, counted in UTF-8 so that an accented letter is not
  // split, which keeps a long name from pushing the amounts to the right.
  for (const auto& i : itens)
    m.push_back(lib::AlinhaEsquerda(i["NumMaterial"].asString(), 10) + " " +
                rtl::Utf8Copy(lib::AlinhaEsquerda(i["Produto"].asString(), 43), 1, 43) + " " +
                lib::AlinhaEsquerda(i["Quantidade"].asDecimal().shortest(), 3) + " " + lib::AlinhaEsquerda(reais(i["Total"]), 8));
  m.push_back("");
  // The amounts are left out altogether when there is no header row. Their labels end at column 58
  // because the columns before the value take 10 + 1 + 43 + 1 + 3 = 58, so the figures stand under
  // the items' values.
  if (o) {
    m.push_back(lib::AlinhaDireita("Sub. Total:", 58) + " " + lib::AlinhaEsquerda(reais((*o)["Valor"]), 8));
    m.push_back(lib::AlinhaDireita("Desconto:", 58) + " " + lib::AlinhaEsquerda(reais((*o)["Desconto"]), 8));
    m.push_back(lib::AlinhaDireita("Total:", 58) + " " + lib::AlinhaEsquerda(reais((*o)["Total"]), 8));
  }
  m.push_back("");
  m.push_back(campo("Obs"));
  return m;
}

}  // namespace

std::vector<std::string> MensagemEmailOrcamento(db::Connection& c, const std::string& numero,
                                                const std::string& empresa, bool oficina) {
  // The LEFT JOIN keeps the header, and with it the amounts, when the customer has no matching
  // record; an inner join would lose the whole row.
  const auto cab = c.query(
      "SELECT torc.Documento, torc.Numero, torc.Valor, torc.Desconto, torc.Total, torc.Obs, torc.Placa, torc.Veiculo, "
      "tcli.Nome FROM torc LEFT JOIN tcli ON tcli.Controle = torc.Cliente WHERE torc.Numero = :pN",
      {{"pN", numero}});
  const auto itens = c.query(
      "SELECT Documento,Numero,NumMaterial,Produto,Quantidade,Total,VlrDesconto,NumItem FROM titemorc WHERE Numero = "
      ":pN Order By NumItem",
      {{"pN", numero}});
  return mensagem(cab, itens, "Relatorio de Orcamento Numero: " + numero, empresa, oficina);
}

std::vector<std::string> MensagemEmailVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                                            const std::string& empresa, bool oficina) {
  // A sale is found by document and number together, and both queries use this same key so that
  // header and items belong to one sale.
  const db::Params chave{{"pD", documento}, {"pN", numero}};
  const auto cab = c.query(
      "SELECT tvenda.Documento, tvenda.Numero, tvenda.Valor, tvenda.Desconto, tvenda.Total, tvenda.Obs, tvenda.Placa, "
      "tvenda.Veiculo, tcli.Nome FROM tvenda LEFT JOIN tcli ON tcli.Controle = tvenda.Cliente WHERE tvenda.Documento = "
      ":pD AND tvenda.Numero = :pN",
      chave);
  const auto itens = c.query(
      "SELECT Documento,Numero,NumMaterial,Produto,Quantidade,Total,VlrDesconto,NumItem FROM titemvenda WHERE Documento = "
      ":pD AND Numero = :pN Order By NumItem",
      chave);
  return mensagem(cab, itens, "Relatorio da Venda Numero: " + numero, empresa, oficina);
}

}  // namespace vendas
