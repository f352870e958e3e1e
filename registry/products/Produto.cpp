/*
 * Maps products between database rows and the Produto struct and controls their saving.
 * GravaProduto is the centre: under a lock and inside a transaction it runs VerificaProduto,
 * writes the row, recalculates the maintenance schedule if durability or validity changed, queues
 * the record and commits. parametros feeds both the column-limit check and the SQL, so what is
 * checked is what is written. Refusals come back as a Recusa with a message and the control it
 * concerns, while exceptions in GravaProduto end in an error box. ExcluiProduto deletes and queues
 * in one transaction and lets exceptions reach its caller.
 */
#include "registry/products/Produto.h"

#include "screens/CadastroPadrao.h"
#include "screens/ExclusaoRegistro.h"
#include "screens/GravacaoRegistro.h"
#include "screens/LimiteColuna.h"
#include <memory>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"

using rtl::Decimal;

namespace produtos {
namespace {

// NULL stays nullopt, so an amount that was not given remains distinct from zero.
std::optional<Decimal> dec(const db::Field& f) { return f.isNull() ? std::nullopt : Decimal::parsePlain(f.asString()); }

// texto, numero, chave and inteiro all write a missing value as NULL, so a blank field does not
// turn into '' or 0 in the table.
db::Param texto(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }
db::Param numero(const std::optional<Decimal>& d) { return d ? db::Param(d->sql()) : db::Param(nullptr); }
db::Param chave(std::int64_t k) { return k > 0 ? db::Param(k) : db::Param(nullptr); }
// std::stoll throws on text that does not start with a number or is too large; in GravaProduto
// that ends in the error box.
db::Param inteiro(const std::string& s) {
  const std::string t = lib::RemoveEspacos(s);
  return t.empty() ? db::Param(nullptr) : db::Param(static_cast<std::int64_t>(std::stoll(t)));
}

bool existe(db::Connection& c, const char* coluna, const std::string& valor) {
  return lib::VerificaSeCampoJaExiste(c, coluna, "tproduto", valor);
}

// Any value other than exactly "SIM" leaves the option off.
bool configuracaoSim(db::Connection& c, const char* chave) {
  return lib::RetornaValorCampo(c, "Definicao", "tconfiguracao", "Configuracao", chave) == "SIM";
}

// The INSERT and the UPDATE are both built from this list, and each name needs a parameter of the
// same name with a leading p. parametros sets them except for DataUltimaAltPreco, which
// GravaProduto adds. Controle is absent because it is written only on insert, and only when the
// key is known beforehand.
constexpr const char* kColunas[] = {
    "CodigoBarras", "CodigoFornecedor", "Produto", "Unidade", "Grupo", "Marca", "Medida", "Custo", "Lucro",
    "Venda", "Qtd", "EstMinimo", "EstMaximo", "Obr", "Impar", "Generico", "Promo", "DescMaximo", "Comissao",
    "Peso", "Garantia", "Durabilidade", "Validade", "TipoItemSped", "ST", "CFOP", "CFOP1", "CST", "CEST",
    "CSTpiscofins", "CSTipi", "Origem", "NCM", "ICMS", "IPI", "MVA", "RBC", "CSP", "PAECF", "Local", "Foto",
    "DataUltimaAltPreco", "Ativo"};

db::Params parametros(const Produto& p) {
  db::Params r;
  r.set("pCodigoBarras", texto(p.codigoBarras));
  r.set("pCodigoFornecedor", texto(p.codigoFornecedor));
  // Passed without the NULL rule, since VerificaProduto refuses a blank name.
  r.set("pProduto", p.produto);
  r.set("pUnidade", texto(p.unidade));
  r.set("pGrupo", chave(p.grupo));
  r.set("pMarca", chave(p.marca));
  r.set("pMedida", chave(p.medida));
  r.set("pCusto", numero(p.custo));
  r.set("pLucro", numero(p.lucro));
  r.set("pVenda", numero(p.venda));
  r.set("pQtd", (p.qtd ? *p.qtd : Decimal()).sql());  // an empty stock is 0, a negative one stays negative
  r.set("pEstMinimo", numero(p.estMinimo));
  r.set("pEstMaximo", numero(p.estMaximo));
  r.set("pObr", numero(p.obr));
  // A ticked Impar is stored as "N", unlike the "S" of the two flags below, and ProdutoDaLinha
  // tests for the same letter. Both sides have to change together.
  r.set("pImpar", p.impar ? db::Param(std::string("N")) : db::Param(nullptr));
  r.set("pGenerico", p.generico ? db::Param(std::string("S")) : db::Param(nullptr));
  r.set("pPromo", p.promo ? db::Param(std::string("S")) : db::Param(nullptr));
  r.set("pDescMaximo", numero(p.descMaximo));
  r.set("pComissao", numero(p.comissao));
  r.set("pPeso", numero(p.peso));
  r.set("pGarantia", texto(p.garantia));
  r.set("pDurabilidade", inteiro(p.durabilidade));
  r.set("pValidade", texto(p.validade));
  r.set("pTipoItemSped", texto(p.tipoItemSped));
  r.set("pST", texto(p.st));
  r.set("pCFOP", texto(p.cfop));
  r.set("pCFOP1", texto(p.cfop1));
  r.set("pCST", texto(p.cst));
  r.set("pCEST", texto(p.cest));
  r.set("pCSTpiscofins", texto(p.cstPisCofins));
  r.set("pCSTipi", texto(p.cstIpi));
  r.set("pOrigem", texto(p.origem));
  r.set("pNCM", texto(p.ncm));
  r.set("pICMS", numero(p.icms));
  r.set("pIPI", numero(p.ipi));
  r.set("pMVA", numero(p.mva));
  r.set("pRBC", numero(p.rbc));
  r.set("pCSP", texto(p.csp));
  r.set("pPAECF", texto(p.paecf));
  r.set("pLocal", texto(p.local));
  r.set("pFoto", texto(p.foto));
  // Only the inactive state is written out. NULL means active, so a row without a value reads as
  // active.
  r.set("pAtivo", p.ativo ? db::Param(nullptr) : db::Param(std::string("N")));
  return r;
}

// The page's fields by column: caption and control, for the refusals of a value the
// column cannot hold.
const std::vector<acesso::CampoColuna>& camposPagina() {
  // The third value of an entry is the object name given in montaPagina, which the refusals
  // return. Controle has to stay first, because campoDe falls back to the front.
  static const std::vector<acesso::CampoColuna> campos = {
      {"Controle", "Controle", "EditControle"},
      {"CodigoBarras", "Codigo Barras", "EditCodBarras"},
      {"CodigoFornecedor", "Cod. Fab.", "EditCodFabricante"},
      {"Produto", "Produto", "EditProduto"},
      {"Unidade", "Unidade", "CbUnidade"},
      {"Custo", "Custo R$", "EditCusto"},
      {"Lucro", "Lucro (%)", "EditLucro"},
      {"Venda", "Venda R$", "EditVenda"},
      {"Qtd", "Atual", "EditEstAtual"},
      {"EstMinimo", "Minimo", "EditEstMinimo"},
      {"EstMaximo", "Maximo", "EditEstMaximo"},
      {"Obr", "Obr", "EditObr"},
      {"DescMaximo", "Desc(%)", "EditDesconto"},
      {"Comissao", "Comis(%)", "EditComissao"},
      {"Peso", "Peso(kg)", "EditPeso"},
      {"Garantia", "Garantia", "EditGarantia"},
      {"Durabilidade", "Dura(Km)", "EditDura"},
      {"Validade", "Valid", "EditValidade"},
      {"CFOP", "CFOP D-E", "EditCFOPde"},
      {"CFOP1", "CFOP F-E", "EditCFOPfe"},
      {"CST", "CST", "EditCST"},
      {"CEST", "CEST", "EditCEST"},
      {"CSTpiscofins", "CST PIS COFINS", "EditCSTpiscofins"},
      {"CSTipi", "CST IPI", "EditCSTipi"},
      {"NCM", "NCM", "EditNCM"},
      {"ICMS", "ICMS (%)", "EditICMS"},
      {"IPI", "IPI (%)", "EditIPI"},
      {"MVA", "IVA (%)", "EditMVA"},
      {"RBC", "RBC (%)", "EditRBC"},
      {"CSP", "CSP", "EditCSP"},
      {"PAECF", "POS ECF", "EditPOSECF"},
      {"Local", "Localização Fisica no Estoque", "EditLocalFisico"}};
  return campos;
}

// An unknown column yields the Controle entry and no error, so a new decimal field needs its own
// entry above to be reported under its own caption.
const acesso::CampoColuna& campoDe(const std::string& coluna) {
  for (const auto& f : camposPagina())
    if (f.coluna == coluna) return f;
  return camposPagina().front();
}

// Amounts, rates and limits are never negative; the stock (a sale may take it below
// zero) and the profit (a price below cost) may be.
std::optional<Recusa> negativo(const Produto& p) {
  // The list order decides which field is reported when several are negative.
  const std::pair<const char*, const std::optional<Decimal>*> valores[] = {
      {"Custo", &p.custo},         {"Venda", &p.venda},     {"EstMinimo", &p.estMinimo}, {"EstMaximo", &p.estMaximo},
      {"Obr", &p.obr},             {"DescMaximo", &p.descMaximo}, {"Comissao", &p.comissao}, {"Peso", &p.peso},
      {"ICMS", &p.icms},           {"IPI", &p.ipi},         {"MVA", &p.mva},             {"RBC", &p.rbc}};
  for (const auto& [coluna, valor] : valores) {
    // A missing value and zero both pass. A cost of -5 gives a refusal that names "Custo R$" and
    // points at EditCusto.
    if (!*valor || !(**valor < Decimal())) continue;
    const auto& f = campoDe(coluna);
    return Recusa{"O campo " + f.rotulo + " não aceita valor negativo.", f.campo};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Recusa> NumeroInvalido(const std::vector<std::pair<std::string, std::string>>& textos) {
  for (const auto& [coluna, texto] : textos) {
    // Blank text is accepted as no value; only text that is present and does not parse is refused,
    // the first one in the order given.
    if (lib::RemoveEspacos(texto).empty() || Decimal::parseDisplay(texto)) continue;
    const auto& f = campoDe(coluna);
    return Recusa{"O campo " + f.rotulo + " não contém um número válido: " + texto, f.campo};
  }
  return std::nullopt;
}

std::optional<Produto> LeProduto(db::Connection& c, std::int64_t controle) {
  const auto r = c.query(
      "SELECT Controle, CodigoBarras, CodigoFornecedor, Produto, Unidade, Grupo, Custo, Lucro, Venda, EstMinimo,"
      " EstMaximo, Qtd, DescMaximo, Impar, Generico, Promo, Foto, Comissao, Local, Peso, Marca, Garantia,"
      " Durabilidade, CFOP, NCM, Medida, Obr, CST, CEST, CFOP1, MVA, ICMS, TipoItemSped, ST, RBC, IPI, CSP, PAECF,"
      " Origem, CSTpiscofins, CSTipi, Ativo, Validade, DataUltimaAltPreco FROM tproduto WHERE Controle = :pC",
      {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return ProdutoDaLinha(r[0]);
}

// Accepts rows with fewer columns than LeProduto selects, so the flags need a meaning for NULL:
// Impar, Generico and Promo become false and Ativo becomes true.
Produto ProdutoDaLinha(const db::Row& linha) {
  // A column the row does not have reads as NULL.
  const auto l = [&linha](const char* coluna) { return linha.has(coluna) ? linha[coluna] : db::Field(); };
  Produto p;
  p.controle = l("Controle").asString();
  p.codigoBarras = l("CodigoBarras").asString();
  p.codigoFornecedor = l("CodigoFornecedor").asString();
  p.produto = l("Produto").asString();
  p.unidade = l("Unidade").asString();
  p.grupo = l("Grupo").asInt();
  p.marca = l("Marca").asInt();
  p.medida = l("Medida").asInt();
  p.custo = dec(l("Custo"));
  p.lucro = dec(l("Lucro"));
  p.venda = dec(l("Venda"));
  p.qtd = dec(l("Qtd"));
  p.estMinimo = dec(l("EstMinimo"));
  p.estMaximo = dec(l("EstMaximo"));
  p.obr = dec(l("Obr"));
  p.descMaximo = dec(l("DescMaximo"));
  p.comissao = dec(l("Comissao"));
  p.peso = dec(l("Peso"));
  p.icms = dec(l("ICMS"));
  p.ipi = dec(l("IPI"));
  p.mva = dec(l("MVA"));
  p.rbc = dec(l("RBC"));
  p.impar = l("Impar").asString() == "N";
  p.generico = l("Generico").asString() == "S";
  p.promo = l("Promo").asString() == "S";
  p.ativo = l("Ativo").asString() != "N";
  p.garantia = l("Garantia").asString();
  p.durabilidade = l("Durabilidade").asString();
  p.validade = l("Validade").asString();
  p.tipoItemSped = l("TipoItemSped").asString();
  p.st = l("ST").asString();
  p.cfop = l("CFOP").asString();
  p.cfop1 = l("CFOP1").asString();
  p.cst = l("CST").asString();
  p.cest = l("CEST").asString();
  p.cstPisCofins = l("CSTpiscofins").asString();
  p.cstIpi = l("CSTipi").asString();
  p.origem = l("Origem").asString();
  p.ncm = l("NCM").asString();
  p.csp = l("CSP").asString();
  p.paecf = l("PAECF").asString();
  p.local = l("Local").asString();
  p.foto = l("Foto").asString();
  p.dataUltimaAltPreco = l("DataUltimaAltPreco").asDate();
  return p;
}

// alterado is 0 for a new product and otherwise the key of the stored row. The first failing check
// returns, so the user sees one message at a time. GravaProduto calls this inside its lock and
// transaction and not ahead of them, which keeps the duplicate checks next to the write they
// protect.
std::optional<Recusa> VerificaProduto(db::Connection& c, const Produto& p, std::int64_t alterado) {
  const bool inserindo = alterado == 0;
  std::optional<Produto> antes;
  if (!inserindo) antes = LeProduto(c, alterado);
  // A duplicate check finds the product's own row too, so a value equal to the stored one is let
  // through; otherwise an unchanged name would be refused on every edit. If the row no longer
  // exists, antes is empty and nothing counts as unchanged.
  const auto igualAntes = [&](const std::string Produto::*campo, const std::string& v) {
    return antes && (*antes).*campo == v;
  };
  if (lib::RemoveEspacos(p.produto).empty()) return Recusa{"O Produto tem que ser preenchido.", "EditProduto"};
  // An edit keeps its key, so this concerns new products only.
  if (inserindo && !p.controle.empty() && existe(c, "Controle", p.controle))
    return Recusa{"Já existe um Produto cadastrado com este Controle, digite outro controle ou deixe em branco para "
                  "que o Vorlen Sistema defina um para você.",
                  "EditControle", true};
  // The literal "SEM GTIN" skips both the validity check and the duplicate check, so several
  // products can carry it.
  const bool gtin = !p.codigoBarras.empty() && p.codigoBarras != "SEM GTIN";
  if (gtin && !lib::ValidaGTIN(p.codigoBarras)) return Recusa{"Campo codigo de barras invalido.", "EditCodBarras"};
  if (gtin && existe(c, "CodigoBarras", p.codigoBarras) && !igualAntes(&Produto::codigoBarras, p.codigoBarras))
    return Recusa{"Já existe um Produto cadastrado com este Codigo de Barras ou ele é invalido, digite outro codigo "
                  "ou deixe em branco para que o Vorlen Sistema defina um para você.",
                  "EditCodBarras"};
  // The code must be free in two senses: not the CodigoFornecedor of another product, and not the
  // Controle of a product. With a product 57 in the table, the code "57" is refused. Codes with
  // other characters than digits, or longer than 11, skip the second lookup; 11 is also the length
  // of EditControle.
  if (!p.codigoFornecedor.empty() &&
      ((existe(c, "CodigoFornecedor", p.codigoFornecedor) &&
        !igualAntes(&Produto::codigoFornecedor, p.codigoFornecedor)) ||
       (lib::ContemSomenteNumeros(p.codigoFornecedor) && p.codigoFornecedor.size() <= 11 &&
        existe(c, "Controle", p.codigoFornecedor))))
    return Recusa{"Já existe um Produto cadastrado com este Codigo de Fabricante ou Identico no campo Controle, "
                  "digite outro codigo ou deixe em branco.",
                  "EditCodFabricante"};
  if (existe(c, "Produto", p.produto) && !igualAntes(&Produto::produto, p.produto))
    return Recusa{"Já existe um Produto cadastrado exatamente com este nome.", "EditProduto"};
  // This obligation and the next depend on the settings table. Only empty text is refused, so a
  // typed 0 satisfies them.
  if (configuracaoSim(c, "ProdutoObrigatorioCadastroDurabilidade") && p.durabilidade.empty())
    return Recusa{"A Durabilidade em km rodados tem que ser preenchido.", "EditDura"};
  if (configuracaoSim(c, "ProdutoObrigatorioCadastroValidade") && p.validade.empty())
    return Recusa{"A Validade em numero de meses tem que ser preenchido.", "EditValidade"};
  if (auto r = negativo(p)) return r;
  // Measures the same parameters that will be written. pControle joins them only when a key was
  // typed, as one assigned later is not known yet.
  db::Params par = parametros(p);
  if (!p.controle.empty()) par.set("pControle", p.controle);
  if (auto e = acesso::ValorAlemDaColuna("tproduto", par, camposPagina())) return Recusa{e->mensagem, e->campo};
  return std::nullopt;
}

// Gives nullopt in three cases: a refusal, which also fills recusa if the caller passed one; no
// key from ChaveNovaRegistro; and an exception, which the user has already seen. Without recusa
// the caller cannot tell them apart.
std::optional<Gravacao> GravaProduto(db::Connection& c, const Produto& p, std::int64_t alterado,
                                     const rtl::Date& hoje, std::optional<Recusa>* recusa) {
  const bool inserindo = alterado == 0;
  const std::string operacao = inserindo ? "inserir cadastro de produto" : "atualizar cadastro de produto";
  Gravacao g;
  try {
    // Declared before the transaction and so destroyed after it: the lock outlasts the commit or
    // the abandoned transaction.
    acesso::TravaGravacao trava(c, "tproduto", "um produto");
    db::Transaction t(c);
    if (auto r = VerificaProduto(c, p, alterado)) {
      if (recusa) *recusa = r;
      return std::nullopt;
    }
    db::Params par = parametros(p);
    std::string recalcDur, recalcVal;
    bool recalcula = false;
    if (inserindo) {
      // Three outcomes: nullopt ends the saving, a positive key is written explicitly, and
      // otherwise the database assigns one that is read back from lastInsertId.
      const auto k = ChaveNovaRegistro(c, "tproduto", p.controle, "inserir cadastro de produto");
      if (!k) return std::nullopt;
      par.set("pDataUltimaAltPreco", hoje);
      // Both strings grow in step, as "CodigoBarras, CodigoFornecedor" and ":pCodigoBarras,
      // :pCodigoFornecedor", so columns and values stay in the same order.
      std::string cols, vals;
      for (const char* col : kColunas) {
        cols += std::string(cols.empty() ? "" : ", ") + col;
        vals += std::string(vals.empty() ? ":p" : ", :p") + col;
      }
      if (*k > 0) {
        cols += ", Controle";
        vals += ", :pControle";
        par.set("pControle", *k);
      }
      const auto r = c.execute("INSERT INTO tproduto (" + cols + ") VALUES (" + vals + ")", par);
      g.controle = *k > 0 ? *k : static_cast<std::int64_t>(r.lastInsertId);
      // With a range of 1 to 100 standing at 10, a typed 50 moves it to 50, while 5 or 150 leaves
      // it at 10.
      if (!p.controle.empty()) {
        // A typed key moves the range forward to it.
        c.execute("UPDATE tfaixacontrole SET Atual = :pAtual WHERE Tabela = 'tproduto' AND :pAtual BETWEEN Inicial "
                  "AND Final AND (Atual IS NULL OR Atual < :pAtual)",
                  {{"pAtual", g.controle}});
      }
    } else {
      // FOR UPDATE holds the row until the transaction ends, so the values compared below are not
      // changed by another writer before the UPDATE.
      const auto antes = c.query("SELECT Venda, DataUltimaAltPreco, Durabilidade, Validade FROM tproduto WHERE "
                                 "Controle = :pC FOR UPDATE",
                                 {{"pC", alterado}});
      if (antes.empty()) throw db::Error("Este registro não foi encontrado no banco de dados.");
      const auto vendaAntes = dec(antes[0]["Venda"]);
      // No price and a price of 0 count as equal. Going from 10.00 to 12.00 sets today's date,
      // while saving again at 12.00 keeps the earlier one.
      const bool precoMudou = vendaAntes.value_or(Decimal()) != p.venda.value_or(Decimal());
      const rtl::Date dataAntes = antes[0]["DataUltimaAltPreco"].asDate();
      // The UPDATE writes every column of kColunas, so the old date has to be bound again even
      // when the price did not change.
      par.set("pDataUltimaAltPreco",
              precoMudou ? db::Param(hoje) : dataAntes.isNull() ? db::Param(nullptr) : db::Param(dataAntes));
      // Spaces are removed from the durability first, as inteiro does on writing, so they alone do
      // not count as a change. On insert recalcula stays false.
      recalcula = antes[0]["Durabilidade"].asString() != lib::RemoveEspacos(p.durabilidade) ||
                  antes[0]["Validade"].asString() != p.validade;
      recalcDur = lib::RemoveEspacos(p.durabilidade);
      recalcVal = p.validade;
      std::string sets;
      for (const char* col : kColunas) sets += std::string(sets.empty() ? "" : ", ") + col + " = :p" + col;
      par.set("pC", alterado);
      acesso::ExigeLinhaAlterada(c.execute("UPDATE tproduto SET " + sets + " WHERE Controle = :pC", par));
      g.controle = alterado;
    }
    if (recalcula) {
      // The wait screen tells the steps and counts the sale items.
      struct Espera : ProgressoAgendamento {
        // Has to be set before RecalculaAgendamento runs, because the callbacks use it without a
        // test.
        std::unique_ptr<ui::WaitScreen> w;
        std::size_t total = 0, feitos = 0;
        void inicio(std::size_t itens) override {
          total = itens;
          // With no items the message about selecting the sales stays on screen.
          if (itens) w->setMessage("Recalculando data da proxima manutenção agendada automaticamente aguarde...");
        }
        void item(const std::string& placa) override {
          w->setDetail(placa);
          // Counts up before reporting, so the first of 8 items shows as 1 of 8 and the last as 8
          // of 8.
          w->setProgress(static_cast<int>(++feitos), static_cast<int>(total));
        }
      } espera;
      espera.w = ui::openWait("Iniciando recalculo da manutenção agendada automaticamente aguarde...");
      espera.w->setMessage("Selecionando vendas de " + p.produto + " aguarde...");
      // Runs before the commit, so if it throws, the changed product is not committed either.
      g.itensReagendados = RecalculaAgendamento(c, g.controle, recalcDur, recalcVal, &espera);
    }
    // New and changed products are both queued with "I"; ExcluiProduto uses "E".
    g.tarefas = EnfileiraRegistro(c, "tproduto", g.controle, "I", true);
    t.commit();
  } catch (const std::exception& e) {
    // The locals of the try block are already destroyed when this box opens, so the lock object
    // and the transaction do not wait for the user to close it.
    ui::showError(operacao, e.what());
    return std::nullopt;
  }
  return g;
}

bool ProdutoReferenciado(db::Connection& c, std::int64_t controle) {
  // Only whether the list of referring tables is empty counts here, not which tables they are.
  return !acesso::TabelasQueReferem(c, "tproduto", controle).empty();
}

// ExcluiProduto hands this text on as the message for a product that is still in use.
std::string TextoProdutoReferenciado() {
  return ui::errorText(
      "excluir o Produto",
      "este Produto não pode ser excluido, pois existem outros registros relacionados a ele lancados no sistema.",
      "Solução: Verifique o Lancamentos de Vendas, Lancamento de Vendas Balcão, Lancamento de Orcamentos, "
      "Lancamento de Complementar, Lancamento de Pedido e Lancamento de Compras.\n\nDica: Voce pode marcar este "
      "produto como Inativo para que ele não apareca mais nas listas de produtos fora daqui, fazendo isso o "
      "historico dele sera mantido e podera ser consultado sempre que quiser.");
}

// Nothing is caught here, so a failure leaves before the commit and the caller has to show it. The
// tasks are returned only once the deletion is committed.
std::vector<std::string> ExcluiProduto(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  acesso::ApagaSemReferencias(c, "tproduto", controle, TextoProdutoReferenciado());
  auto tarefas = EnfileiraRegistro(c, "tproduto", controle, "E", true);
  t.commit();
  return tarefas;
}

}  // namespace produtos
