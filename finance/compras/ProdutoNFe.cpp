/*
 * Writes products from NF-e items, either as a new row in tproduto or over an existing one.
 * ValoresDoItem gives the starting values, the user may correct them, and CadastraProdutoNFe or
 * AssociaProdutoNFe then writes them with the tax columns that `fiscais` derives from the item and
 * the company's regime. Both refuse a barcode owned by another product before writing. After the
 * write both queue the product for the branches and return the resulting task to the caller.
 */
#include "finance/compras/ProdutoNFe.h"

#include "finance/compras/NFeCompra.h"
#include "fiscal/codes/fscConversaoImpostos.h"
#include "lib/ConsultaCampo.h"
#include "lib/FilaExportacao.h"
#include "lib/Numeracao.h"
#include "platform/db/db.h"

namespace compras {

namespace {

db::Param textoOuNulo(const std::optional<std::string>& s) { return s ? db::Param(*s) : db::Param(nullptr); }
// Negative means left empty and is stored as NULL; 0 is a real value and is stored as 0.
db::Param inteiroOuNulo(int v) { return v >= 0 ? db::Param(static_cast<std::int64_t>(v)) : db::Param(nullptr); }

// The product other than `exceto` that already carries barcode `cb`, if any.
std::optional<std::int64_t> donoDoCodigo(db::Connection& c, const std::optional<std::string>& cb, std::int64_t exceto) {
  // Blank and "SEM GTIN" identify no product and may repeat; without this test the second product
  // lacking a barcode would be refused.
  if (!cb || cb->empty() || *cb == "SEM GTIN") return std::nullopt;
  const auto r = c.query("SELECT Controle FROM tproduto WHERE CodigoBarras = :pCB AND Controle <> :pC LIMIT 1",
                         {{"pCB", *cb}, {"pC", exceto}});
  if (r.empty()) return std::nullopt;
  return r[0]["Controle"].asInt();
}

std::string recusaCodigo(const std::string& cb, std::int64_t dono) {
  return "O codigo de barras " + cb + " ja pertence ao produto " + std::to_string(dono) +
         ", o item não foi gravado.\r\rSolução: Associe o item a este produto.";
}

// The columns the item decides in both the registration and the association.
db::Params fiscais(const fiscal::TDetCollectionItem& item, const OpcoesProdutoNFe& o) {
  // Shared so that registering and associating give a product the same taxes. The tax situation
  // follows the item's CFOP and the company's regime, and an absent CEST is written as NULL rather
  // than as empty text.
  const auto& p = item.Prod;
  return {{"pTipoItemSped", std::string("00 - MERCADORIA PARA REVENDA")},
          {"pST", STDoCFOP(p.CFOP)},
          {"pCEST", p.CEST.empty() ? db::Param(nullptr) : db::Param(p.CEST)},
          {"pCSTpiscofins", CSTPisCofinsDoRegime(o.regime)},
          {"pOrigem", fiscal::OrigemMercadoriaToStr(item.Imposto.ICMS.orig)},
          {"pNCM", p.NCM}};
}

}  // namespace

// Cuts the code as CodigoBarrasExibido does, but answers nullopt where that one answers "". The
// two must stay in step: ItensDaNFe looks products up by the displayed form, so a different stored
// form would never be found.
std::optional<std::string> CodigoBarrasCadastro(const std::string& cEAN) {
  if (cEAN.size() == 13 || cEAN == "SEM GTIN") return cEAN;
  if (cEAN.size() > 13) return cEAN.substr(cEAN.size() - 13);
  return std::nullopt;
}

// "PECA" needs its own case because cutting it would give "PEC". "CAIXA" becomes "CAI", and a unit
// shorter than 3 characters stays whole.
std::string UnidadeDoItem(const std::string& uCom) { return uCom == "PECA" ? "PC" : uCom.substr(0, 3); }

std::string STDoCFOP(const std::string& cfop) {
  return cfop == "5405" || cfop == "6404" || cfop == "5403" || cfop == "6403" ? "SIM" : "NAO";
}

// Tests the beginning of the text only, so a regime stored as a code followed by its description
// still matches. An empty regime gives "49".
std::string CSTPisCofinsDoRegime(const std::string& regime) { return regime.rfind("03", 0) == 0 ? "04" : "49"; }

ValoresProdutoNFe ValoresDoItem(const fiscal::TDetCollectionItem& item) {
  ValoresProdutoNFe v;
  v.produto = item.Prod.xProd;
  v.custo = (item.Prod.vUnCom - item.Prod.vDesc).round(2);
  v.venda = v.custo;
  return v;
}

OpcoesProdutoNFe LeOpcoesProdutoNFe(db::Connection& c) {
  OpcoesProdutoNFe o;
  o.codigoFornecedor = lib::RetornaConfiguracao(c, "ImportaCodigoFornCadastroProdutoArquivoXML") == "SIM";
  // The company is the row with the lowest Controle. With no row, regime and CNPJ stay empty.
  const auto r = c.query("SELECT CNPJ, RegimeTributario FROM tempresa ORDER BY Controle LIMIT 1");
  if (!r.empty()) {
    o.regime = r[0]["RegimeTributario"].asString();
    o.cnpjEmpresa = r[0]["CNPJ"].asString();
  }
  return o;
}

// The refusals are tested in order (name, barcode, key range) and return with `controle` still 0,
// before anything is inserted.
ResultadoProdutoNFe CadastraProdutoNFe(db::Connection& c, const fiscal::TDetCollectionItem& item,
                                       const ValoresProdutoNFe& v, const OpcoesProdutoNFe& o) {
  ResultadoProdutoNFe r;
  if (!c.query("SELECT Controle FROM tproduto WHERE Produto = :pP LIMIT 1", {{"pP", v.produto}}).empty()) {
    r.recusa = "Já existe um Produto cadastrado exatamente com este nome.";
    return r;
  }
  const auto cb = CodigoBarrasCadastro(item.Prod.cEAN);
  // No product is being replaced here, so 0 is passed as the one to leave out and every owner of
  // the barcode counts.
  if (const auto dono = donoDoCodigo(c, cb, 0)) {
    r.recusa = recusaCodigo(*cb, *dono);
    return r;
  }
  // Three outcomes: 0 means the range is used up and refuses, a positive number is the key to
  // insert, and a negative one inserts NULL so that the database assigns the key.
  const int faixa = lib::RetornaFaixaControle(c, "tproduto");
  if (faixa == 0) {
    r.recusa = "Ação: Tentativa de Cadastrar Produto e ou Servico.\r\rErro: Faixa de numeração do campo controle foi "
               "esgotada\r\rSolução: Acesse o cadastro de faixa de controle e corrija.";
    return r;
  }
  db::Params p = fiscais(item, o);
  p.set("pControle", faixa > 0 ? db::Param(static_cast<std::int64_t>(faixa)) : db::Param(nullptr));
  p.set("pCodigoBarras", textoOuNulo(cb));
  p.set("pCodigoFornecedor", o.codigoFornecedor ? db::Param(item.Prod.cProd) : db::Param(nullptr));
  p.set("pProduto", v.produto);
  p.set("pUnidade", UnidadeDoItem(item.Prod.uCom));
  p.set("pCusto", v.custo.sql());
  p.set("pLucro", v.lucro.sql());
  p.set("pVenda", v.venda.sql());
  p.set("pDurabilidade", inteiroOuNulo(v.durabilidade));
  p.set("pValidade", v.validade >= 0 ? db::Param(std::to_string(v.validade)) : db::Param(nullptr));
  const auto e = c.execute(
      "INSERT INTO tproduto (Controle, CodigoBarras, CodigoFornecedor, Produto, Unidade, Custo, Lucro, Venda, Qtd, "
      "EstMinimo, EstMaximo, Durabilidade, Validade, TipoItemSped, ST, CEST, CSTpiscofins, Origem, NCM) VALUES "
      "(:pControle, :pCodigoBarras, :pCodigoFornecedor, :pProduto, :pUnidade, :pCusto, :pLucro, :pVenda, 0, 0, 0, "
      ":pDurabilidade, :pValidade, :pTipoItemSped, :pST, :pCEST, :pCSTpiscofins, :pOrigem, :pNCM)",
      p);
  // A key from the range is already known; otherwise it is the one the database has just
  // generated, so it must be read before another statement runs.
  r.controle = faixa > 0 ? faixa : static_cast<std::int64_t>(e.lastInsertId);
  // Failing to move the range counter does not fail the registration: the product is already
  // inserted, and the caller still gets its key.
  try {
    c.execute("UPDATE tfaixacontrole SET Atual = :pAtual WHERE Tabela = 'tproduto'", {{"pAtual", r.controle}});
  } catch (const std::exception&) {
  }
  r.tarefa = lib::EnfileiraFilial(c, o.cnpjEmpresa, "tproduto", "I", r.controle);
  return r;
}

// Overwrites name, barcode, prices and taxes of an existing product. Unit, supplier code and stock
// are not in the statement and stay as they were. `controle` is filled in even on a refusal, so
// success is told by an empty `recusa`.
ResultadoProdutoNFe AssociaProdutoNFe(db::Connection& c, const fiscal::TDetCollectionItem& item, std::int64_t controle,
                                      const ValoresProdutoNFe& v, const OpcoesProdutoNFe& o) {
  ResultadoProdutoNFe r;
  r.controle = controle;
  const std::string cb = CodigoBarrasExibido(item.Prod.cEAN);
  // Leaves the product itself out of the search, so associating it again with the barcode it
  // already has is accepted.
  if (const auto dono = donoDoCodigo(c, cb, controle)) {
    r.recusa = recusaCodigo(cb, *dono);
    return r;
  }
  db::Params p = fiscais(item, o);
  // A blank barcode is written as NULL, replacing whatever barcode the product had.
  p.set("pCodigoBarras", cb.empty() ? db::Param(nullptr) : db::Param(cb));
  p.set("pProduto", v.produto);
  p.set("pCusto", v.custo.sql());
  p.set("pLucro", v.lucro.sql());
  p.set("pVenda", v.venda.sql());
  p.set("pDurabilidade", inteiroOuNulo(v.durabilidade));
  p.set("pValidade", v.validade >= 0 ? db::Param(std::to_string(v.validade)) : db::Param(nullptr));
  p.set("pC", controle);
  const auto e = c.execute(
      "UPDATE tproduto SET CodigoBarras = :pCodigoBarras, Produto = :pProduto, Custo = :pCusto, Lucro = :pLucro, "
      "Venda = :pVenda, Durabilidade = :pDurabilidade, Validade = :pValidade, TipoItemSped = :pTipoItemSped, ST = "
      ":pST, CEST = :pCEST, CSTpiscofins = :pCSTpiscofins, Origem = :pOrigem, NCM = :pNCM WHERE Controle = :pC",
      p);
  if (e.affectedRows == 0) {
    r.recusa = "O produto escolhido não existe mais no cadastro.";
    return r;
  }
  r.tarefa = lib::EnfileiraFilial(c, o.cnpjEmpresa, "tproduto", "I", controle);
  return r;
}

}  // namespace compras
