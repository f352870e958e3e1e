/*
 * Issues the CF-e of a sale through the SAT device, or reprints the one already recorded. The
 * session number is the thread that holds an attempt together: it is stored in tnotareservada
 * before anything is sent and deleted in the transaction that records the receipt, so a leftover
 * one marks an attempt that was never recorded. The next attempt asks the device about that
 * session before sending again. sat.CFe is the shared workspace: reprinting, the session query and
 * a new issue all leave their receipt there for recording, the MF-e reply and printing.
 */
#include "sales/fiscal/CFeVenda.h"

#include <random>
#include <set>

#include "fiscal/codes/fscConversaoImpostos.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "fiscal/lookups/RUDaIBPTax.h"
#include "fiscal/sat/RUDaSAT.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/BloqueioVenda.h"
#include "sales/fiscal/CFeVendaDesfecho.h"
#include "sales/fiscal/NotaVenda.h"

namespace vendas::fiscal {

using namespace ::fiscal;
using rtl::Decimal;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
constexpr const char* kInfo = "Informação do Sistema";
// Part of the key in tnotareservada, so the lookups and deletes here leave the rows of other
// models alone.
constexpr const char* kModelo = "59";

Decimal dec(const db::Field& v) { return v.isNull() ? Decimal() : v.asDecimal(); }
std::string apara(const std::string& s) { return rtl::Trim(s); }

// The match is exact. Any text outside the table, the empty one included, becomes mpOutros instead
// of stopping the receipt.
TfscCodigoMP meioCFe(const std::string& m) {
  static const std::map<std::string, TfscCodigoMP> t{
      {"DINHEIRO", mpDinheiro},          {"CHEQUE", mpCheque},
      {"CARTAO DE CREDITO", mpCartaodeCredito}, {"CARTAO DE DEBITO", mpCartaodeDebito},
      {"CREDITO LOJA", mpCreditoLoja},   {"VALE ALIMENTACAO", mpValeAlimentacao},
      {"VALE REFEICAO", mpValeRefeicao}, {"VALE PRESENTE", mpValePresente},
      {"VALE COMBUSTIVEL", mpValeCombustivel}};
  const auto i = t.find(m);
  return i == t.end() ? mpOutros : i->second;
}

// The range never yields 0, which sessaoGuardada returns for no session.
int sessaoAleatoria() {
  static thread_local std::mt19937 g{std::random_device{}()};
  return std::uniform_int_distribution<int>(100000, 999999)(g);
}

// The session kept for the sale's attempt (0: none).
int sessaoGuardada(db::Connection& c, const std::string& d, const std::string& n) {
  auto r = c.query("SELECT Numero FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
                   {{"pM", std::string(kModelo)}, {"pD", d}, {"pN", n}});
  return r.empty() ? 0 : static_cast<int>(r[0]["Numero"].asInt());
}

// Delete and insert share a transaction, so the sale ends up with one kept session, the newest,
// and is not left without one halfway.
void guardaSessao(db::Connection& c, const std::string& d, const std::string& n, int sessao) {
  db::Transaction t(c);
  c.execute("DELETE FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
            {{"pM", std::string(kModelo)}, {"pD", d}, {"pN", n}});
  c.execute("INSERT INTO tnotareservada (Modelo, DocOrigem, NumOrigem, Numero, CodigoNumerico) VALUES (:pM, :pD, :pN, "
            ":pS, 0)",
            {{"pM", std::string(kModelo)}, {"pD", d}, {"pN", n}, {"pS", sessao}});
  t.commit();
}

// The issued receipt on the sale, its archive row, and the end of its kept session.
void registra(db::Connection& c, const std::string& d, const std::string& n, cfe::TCFe& cfe) {
  db::Transaction t(c);
  MarcaEArquivaDocumento(c, d, n, "CF-E", lib::CompletaZeros6(std::to_string(cfe.ide.nCFe)), cfe.AsXMLString(),
                         rtl::toIsoText(cfe.ide.dhEmi.date), cfe.Total.vCFe.plain(2));
  // Deleted in the same transaction as the receipt is recorded, so the session goes only once the
  // receipt is in.
  c.execute("DELETE FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
            {{"pM", std::string(kModelo)}, {"pD", d}, {"pN", n}});
  t.commit();
}

std::string esperaEmissao(const PedidoCFe& p) {
  return std::string("Processando emissão do CF-e junto ao aparelho ") + (p.mfe ? "MFE" : "SAT") + " Aguarde...";
}

// Shown when the device has issued the receipt but the database did not take it. The session is
// still kept then, so the next attempt finds the receipt by querying the device.
void avisaArmazenamento(const std::exception& e) {
  ui::showMessage(std::string("Ação: Tentativa de armazenar o arquivo XML do CF-e Venda.\r\rErro: ") + e.what() +
                      "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.",
                  ui::Icon::Exclamation, kTitulo);
}

}  // namespace

// Fills the receipt from the sale, its client, items and receipts of payment. It appends items and
// payments, so cfe must arrive fresh. Bad or missing data throws ParadaEmissao, which
// EmiteCFeVenda shows to the operator; by then the receipt may be half filled and must not be
// sent. It can also open an input box for the buyer's CPF or CNPJ.
void MontaCFeVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                   const TRUDaIBPTax& ibpt, cfe::TCFe& cfe, bool servicosComoItens) {
  auto venda = c.query("SELECT Cliente, Obs FROM tvenda WHERE Documento = :pD AND Numero = :pN",
                       {{"pD", documento}, {"pN", numero}});
  if (venda.empty()) throw ParadaEmissao("Venda não localizada.");
  auto emp = c.query(
      "SELECT Estado, CFOPst, CSOSNst, RegimeTributario, IM, CodigoMunicipio FROM tempresa ORDER BY Controle LIMIT 1");
  if (emp.empty()) throw ParadaEmissao("Cadastro da empresa não localizado.");
  const std::string regime = emp[0]["RegimeTributario"].asString().substr(0, 2);
  auto cli = c.query("SELECT Nome, Estado, CpfCnpj FROM tcli WHERE Controle = :pC", {{"pC", venda[0]["Cliente"].asInt(-1)}});
  const std::string nome = cli.empty() ? "" : cli[0]["Nome"].asString();
  const std::string uf = cli.empty() ? "" : apara(cli[0]["Estado"].asString());
  // Only a client with a state on file that differs from the company's is refused; a missing
  // client or blank state passes.
  if (!uf.empty() && uf != emp[0]["Estado"].asString())
    throw ParadaEmissao("Cliente: " + nome + "\r\rErro: é vedada a emissão de CF-e para cliente de fora do estado.\r\r"
                        "Solução: corrija no Cadastro de Clientes ou emita uma NF-e conforme a legislação vigente determina.",
                        kInfo);
  cfe.ide.numeroCaixa = 1;
  const std::string doc = cli.empty() ? "" : cli[0]["CpfCnpj"].asString();
  if (!cli.empty() && (lib::ValidaCNPJ(doc) || lib::ValidaCPF(doc))) {
    cfe.Dest.CNPJCPF = lib::RemoveMascara(doc);
    cfe.Dest.xNome = nome.substr(0, 60);
  } else {
    // Reached when the registered document is missing or invalid. Cancelling and leaving the box
    // empty both mean a receipt without an identified buyer, whereas a mistyped number stops the
    // issue.
    const std::string r = apara(ui::inputBox("Informe o CPF ou CNPJ do cliente (Opcional)",
                                             "Informe o CPF ou CNPJ do cliente (Opcional)").value_or(""));
    if (!r.empty()) {
      if (!lib::ValidaCNPJ(r) && !lib::ValidaCPF(r)) throw ParadaEmissao("CPF ou CNPJ invalido, tente novamente.");
      cfe.Dest.CNPJCPF = lib::RemoveMascara(r);
      cfe.Dest.xNome = nome.substr(0, 60);
    }
  }

  // The NULL test is needed because in SQL NULL <> '09' is not true, and lines without a TIS would
  // silently drop out of the receipt.
  auto itens = c.query(std::string("SELECT NumMaterial, Produto, Quantidade, Custo, Total, VlrDesconto FROM titemvenda "
                                   "WHERE Documento = :pD AND Numero = :pN") +
                           (servicosComoItens ? "" : " AND (TIS IS NULL OR TIS <> '09')") + " ORDER BY NumItem, Controle",
                       {{"pD", documento}, {"pN", numero}});
  const std::string tipoSistema = lib::RetornaConfiguracao(c, "ModoOperacaoPadraoVorlenTipoSistema");
  bool temServico = false;
  Decimal liquido, fed, est, mun;
  const Decimal pPIS = *Decimal::parsePlain("0.0065"), pCOFINS = *Decimal::parsePlain("0.0300");
  int nItem = 0;
  for (const auto& it : itens) {
    const std::string produto = it["Produto"].asString();
    auto prods = c.query("SELECT * FROM tproduto WHERE Controle = :pC", {{"pC", it["NumMaterial"].asInt(-1)}});
    // Throws, so it ends the whole receipt and not just the item; the code after each check relies
    // on the check having passed.
    auto parada = [&](const std::string& prefixo, const std::string& erro) {
      throw ParadaEmissao(prefixo + produto + "\r\r" + erro +
                              "\r\rSolução: corrija no Cadastro de Produtos e depois tente novamente.",
                          kInfo);
    };
    // A product that is not on file reads as empty texts. It skips the CFOP check and then stops
    // at the NCM length check, so past that point prods has a row.
    auto col = [&](const char* n) { return prods.empty() ? std::string() : apara(prods[0][n].asString()); };
    const bool servico = col("TipoItemSped").substr(0, 2) == "09";
    const std::string st = col("ST");
    std::string cfop;
    if (!prods.empty()) {
      // With ST at "SIM" the company's CFOP replaces the product's own; the CST below follows the
      // same rule.
      cfop = apara(st == "SIM" ? emp[0]["CFOPst"].asString() : col("CFOP"));
      if (cfop.size() != 4) parada("Produto: ", "Erro: campo CFOP invalido,incompleto ou faltante.");
    }
    const std::string ncm = col("NCM");
    if (ncm.size() < 4)
      parada(servico ? "Serviço: " : "Produto: ",
             servico ? "Erro: campo NBS incompleto ou faltante." : "Erro: campo NCM incompleto ou faltante.");
    // The lookup uses the product's real code, also for a service, whose NCM goes out as zeros
    // further down. The pointer is used freely below because a null one stops here.
    const auto* taxa = ibpt.Procurar(ncm);
    if (!taxa)
      parada(servico ? "Serviço: " : "Produto: ", servico ? "Erro: campo NBS não encontrado na tabela IBPTax."
                                                          : "Erro: campo NCM não encontrado na tabela IBPTax.");
    const std::string cst = apara(st == "SIM" ? emp[0]["CSOSNst"].asString() : col("CST"));
    if (cst.size() < 2) parada("Produto: ", "Erro: campo CST ou CSOSN invalido,incompleto ou faltante.");
    if (st != "SIM" && st != "NAO") parada("Produto: ", "Erro: campo ST invalido,incompleto ou faltante.");
    const std::string origem = col("Origem");
    if (origem.size() != 1) parada("Produto: ", "Erro: campo Origem invalido, incompleto ou faltante.");
    if (col("Unidade").size() < 2) parada("Produto: ", "Erro: campo Unidade invalido,incompleto ou faltante.");
    if (col("TipoItemSped").size() < 2) parada("Produto: ", "Erro: campo Tipo Item Sped invalido,incompleto ou faltante.");

    auto& det = cfe.AddDet();
    det.nItem = ++nItem;
    auto& pr = det.Prod;
    pr.cProd = it["NumMaterial"].asString();
    const std::string barras = col("CodigoBarras");
    // The receipt carries a bar code only when it is a valid GTIN.
    pr.cEAN = lib::ValidaGTIN(barras) ? barras : std::string();
    pr.xProd = produto;
    pr.NCM = servico ? "00000000" : ncm;
    pr.CFOP = cfop;
    pr.uCom = col("Unidade");
    pr.qCom = dec(it["Quantidade"]).round(4);
    pr.vUnCom = dec(it["Custo"]);
    pr.indRegra = irTruncamento;
    pr.vDesc = dec(it["VlrDesconto"]).round(4);
    // Gross value, before the discount: 2 units at 10.50 give 21.0000, and with a discount of 1.00
    // the line adds 20.0000 to liquido.
    const Decimal vProd = pr.qCom.times(pr.vUnCom, 4);
    const Decimal total = dec(it["Total"]);
    const bool nacional = origem == "0" || origem == "3" || origem == "4" || origem == "5";
    // The approximate tax of the item is the sum of three shares, rounded after each. With vProd
    // 100 and rates of 13.45, 18 and 0 it comes to 31.45. The origin only changes the federal
    // rate.
    for (const Decimal& r : {nacional ? taxa->FederalNacional : taxa->FederalImportado, taxa->Estadual, taxa->Municipal})
      det.Imposto.vItem12741 = (det.Imposto.vItem12741 + vProd.percent(r, 4)).round(4, rtl::Rounding::HalfEven);
    // The receipt's own tax figure is built from the line's stored Total, while the item above
    // uses vProd. The three sums are joined after the loop.
    fed += total.percent(nacional ? taxa->FederalNacional : taxa->FederalImportado, 4);
    est += total.percent(taxa->Estadual, 4);
    mun += total.percent(taxa->Municipal, 4);
    liquido += vProd - pr.vDesc;

    if (servico && servicosComoItens) {
      // The service as an ISSQN item at its own value, taxed in the company's municipality.
      temServico = true;
      auto& iss = det.Imposto.ISSQN;
      iss.vDeducISSQN = {};
      iss.vBC = vProd.round(2);
      // The product's ICMS column serves as the ISS rate for a service. A value of 200.00 at 5.00
      // gives vISSQN 10.00.
      iss.vAliq = (prods.empty() ? Decimal() : dec(prods[0]["ICMS"])).round(2);
      iss.vISSQN = iss.vBC.percent(iss.vAliq, 2);
      // A municipality code that is not a number becomes 0 instead of raising an error.
      iss.cMunFG = static_cast<int>(rtl::StrToInt64Def(emp[0]["CodigoMunicipio"].asString(), 0));
      iss.cListServ = tipoSistema.empty() || tipoSistema == "0" ? "01.07" : "14.01";
      iss.cNatOp = 1;
      iss.indIncFisc = iiNao;
    }
    // Other regimes leave ICMS, PIS and COFINS as AddDet created them. A service sent as an ISSQN
    // item passes through here too.
    if (regime == "01" || regime == "03") {
      auto& icms = det.Imposto.ICMS;
      bool ok = false;
      // Each regime has its own code list, and a code is converted only if it is in the list of
      // the company's regime; otherwise the field keeps its initial value.
      static const std::set<std::string> csosn{"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
      static const std::set<std::string> csts{"00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90"};
      if (regime == "01" && csosn.count(cst)) {
        const auto v = StrToCSOSNIcms(ok, cst);
        if (ok) icms.CSOSN = v;
      }
      if (regime == "03" && csts.count(cst)) {
        const auto v = StrToCSTIcms(ok, cst);
        if (ok) icms.CST = v;
      }
      // origem is exactly one character by now, so comparing the texts is a plain range test on
      // that character.
      if (origem >= "0" && origem <= "7") {
        const auto o = StrToOrigemMercadoria(ok, origem);
        if (ok) icms.orig = o;
      }
      icms.pICMS = (prods.empty() ? Decimal() : dec(prods[0]["ICMS"])).round(4);
      static const std::set<std::string> pis{"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "99"};
      const std::string cp = col("CSTpiscofins");
      // An empty code becomes "99" and one outside the list becomes "01", so "50" goes out as
      // "01". PIS and COFINS share the result.
      const std::string cstPis = cp.empty() ? "99" : pis.count(cp) ? cp : "01";
      det.Imposto.PIS.CST = StrToCstPis(ok, cstPis);
      det.Imposto.COFINS.CST = StrToCstCofins(ok, cstPis);
      // Only regime 03 gets a base for PIS and COFINS; for 01 the base is zero although the rates
      // are still filled in.
      const Decimal base = regime == "03" ? vProd.round(4) : Decimal();
      det.Imposto.PIS.vBC = base;
      det.Imposto.PIS.pPIS = pPIS;
      det.Imposto.COFINS.vBC = base;
      det.Imposto.COFINS.pCOFINS = pCOFINS;
    }
  }
  cfe.Total.DescAcrEntr.vDescSubtot = {};
  cfe.Total.vCFeLei12741 = (fed + est + mun).round(4, rtl::Rounding::HalfEven);

  // Largest payment first: the single-payment case below takes its means from the first row.
  auto pags = c.query(
      "SELECT r.Valor, t.MeioPgtFiscal FROM trecebimento r LEFT JOIN ttipopagamento t ON r.TipoPagamento = t.Controle "
      "WHERE r.Documento = :pD AND r.Numero = :pN ORDER BY r.Valor DESC, r.Controle",
      {{"pD", documento}, {"pN", numero}});
  if (temServico) cfe.Emit.IM = lib::RemoveMascara(emp[0]["IM"].asString());
  // The payments are copied one by one only when the receipt covers the whole sale. If goods of 80
  // and a service of 20 were paid with 100 by card and the service is left out, copying would
  // state 100 for a receipt of 80; the other branch states 80 by card.
  if (!pags.empty() && (servicosComoItens || !lib::ExisteServico(c, documento, numero))) {
    for (const auto& p : pags) {
      auto& mp = cfe.Pagto.Itens.emplace_back();
      mp.cMP = meioCFe(p["MeioPgtFiscal"].asString());
      mp.vMP = dec(p["Valor"]).round(4, rtl::Rounding::HalfEven);
      mp.cAdmC = 999;
    }
  } else {
    // The items' net total in one payment, by the largest line's means (the goods alone
    // when the services are left out).
    auto& mp = cfe.Pagto.Itens.emplace_back();
    mp.cMP = pags.empty() ? mpOutros : meioCFe(pags[0]["MeioPgtFiscal"].asString());
    mp.vMP = liquido.round(4, rtl::Rounding::HalfEven);
    mp.cAdmC = 999;
  }
  cfe.InfAdic.infCpl = venda[0]["Obs"].asString();
}

// Emitida is returned only after registra has committed, and Reimpressa only after an archived
// receipt was loaded. Parada covers every other end, including a receipt the device issued but the
// database missed. The order of the steps prevents a second receipt: lock, look again, settle the
// kept session, keep the new session, send.
Resultado EmiteCFeVenda(db::Connection& c, sat::TRUDaSAT& sat, const PedidoCFe& p) {
  if (!VendaLivre(c, p.numero)) return Resultado::Parada;
  if (!lib::ExisteProduto(c, p.documento, p.numero)) {
    ui::showMessage("Não existe nenhum produto lançado nesta venda.", ui::Icon::Exclamation, kTitulo);
    return Resultado::Parada;
  }
  auto venda = c.query("SELECT DocFiscal, NumFiscal, Pgt FROM tvenda WHERE Documento = :pD AND Numero = :pN",
                       {{"pD", p.documento}, {"pN", p.numero}});
  if (venda.empty()) return Resultado::Parada;
  // The MF-e ties the card payments to the receipt: they must be there first.
  if (p.mfe && venda[0]["Pgt"].asString() != "T") {
    ui::showMessage("A Forma de pagamento tem que ser informada.", ui::Icon::Error, kTitulo);
    return Resultado::Parada;
  }
  // A sale that has its receipt reprints it: nothing when it has none, else the outcome.
  auto reimpressao = [&]() -> std::optional<Resultado> {
    auto v = c.query("SELECT DocFiscal, NumFiscal FROM tvenda WHERE Documento = :pD AND Numero = :pN",
                     {{"pD", p.documento}, {"pN", p.numero}});
    if (v.empty()) return Resultado::Parada;
    if (!TemDocumento(v[0]["DocFiscal"].asString(), v[0]["NumFiscal"].asString(), "CF-E")) return std::nullopt;
    const auto a = ArquivoFiscalVenda(c, p.documento, p.numero, "CF-E");
    if (!a) {
      ui::showMessage("O arquivo XML do CF-e desta venda não foi localizado.", ui::Icon::Exclamation, kTitulo);
      return Resultado::Parada;
    }
    // The archived XML is loaded into the same object a new issue fills, so p.imprime works alike
    // in both cases.
    sat.CFe.Clear();
    sat.CFe.SetXMLString(a->xml);
    if (p.imprime) p.imprime(sat);
    return Resultado::Reimpressa;
  };
  sat.CFe.Clear();
  // The first look comes before the device and the lock, because a reprint needs neither.
  if (const auto r = reimpressao()) return *r;

  // The device and the Integrador answer on a worker thread while the screen keeps
  // repainting.
  try {
    if (!sat.Inicializado()) ui::EmSegundoPlano([&sat] { sat.Inicializar(); });
  } catch (const std::exception& e) {
    ui::showError("inicializar o aparelho SAT", e.what());
    return Resultado::Parada;
  }
  // No other workstation alters, deletes or issues for the sale until its receipt is
  // recorded or the attempt ends.
  BloqueioVenda trava(c, p.numero);
  if (!trava.tomado()) {
    ui::showMessage("Esta venda esta sendo alterada por outro usuario.", ui::Icon::Exclamation, kTitulo);
    return Resultado::Parada;
  }
  // Another workstation may have issued and recorded the sale's receipt between the first
  // look and the lock: the receipt is the one recorded, never a second.
  if (const auto r = reimpressao()) return *r;
  // A receipt the device issued for this sale's last attempt but the database missed.
  if (const int sessao = sessaoGuardada(c, p.documento, p.numero)) {
    try {
      auto espera = ui::openWait(esperaEmissao(p));
      ui::EmSegundoPlano([&sat, sessao] { sat.ConsultarNumeroSessao(sessao); });
    } catch (const std::exception& e) {
      // The device did not answer, or its answer cannot be read: a new attempt below could
      // issue twice.
      ui::showMessage("Ação: Tentativa de consultar a sessão " + std::to_string(sessao) +
                          " do CF-e Venda.\r\rErro: o aparelho SAT não respondeu de forma legível (" +
                          ::fiscal::sat::MensagemParaTela(e.what()) + ").\r\rSolução: verifique o aparelho e tente novamente.",
                      ui::Icon::Error, kTitulo);
      return Resultado::Parada;
    }
    // Only 6000 counts as issued, and the receipt now in sat.CFe is recorded without sending
    // anything. Any other code falls through to a new attempt, whose session replaces this one.
    if (sat.Resposta.codigoDeRetorno == 6000) {
      try {
        registra(c, p.documento, p.numero, sat.CFe);
      } catch (const std::exception& e) {
        avisaArmazenamento(e);
        return Resultado::Parada;
      }
      // The card lines are read again because this attempt has not built its own list. They are
      // not announced again: that step came before the session was kept.
      if (p.mfe) RespondePagamentosMFe(c, *p.mfe, LinhasCartaoMFe(c, p.documento, p.numero), sat.CFe, sat.Extrato);
      if (p.imprime) p.imprime(sat);
      return Resultado::Emitida;
    }
  }

  TRUDaIBPTax ibpt;
  // Loaded before the confirmation, so the operator is not asked about a receipt that could not be
  // built.
  if (!AbreTabelaIBPT(c, p.pastaInstalacao, p.baixaIBPT, ibpt)) return Resultado::Parada;
  if (p.perguntar &&
      !ui::confirm(p.servicosComoItens ? "Voce tem certeza que deseja Gerar o Cupom Fiscal Eletronico (Modelo 59)?"
                                       : "Você tem certeza que deseja Gerar o Cupom Fiscal Eletronico (Modelo 59)?",
                   kTitulo))
    return Resultado::Parada;
  // Has to run before MontaCFeVenda, which adds to whatever sat.CFe holds, and the session query
  // above uses the same object.
  sat.InicializaCFe();
  try {
    MontaCFeVenda(c, p.documento, p.numero, ibpt, sat.CFe, p.servicosComoItens);
  } catch (const ParadaEmissao& e) {
    ui::showMessage(e.what(), e.icone, e.titulo);
    return Resultado::Parada;
  }

  // Declared outside the block because the same lines are announced before the issue and answered
  // after it.
  std::vector<LinhaCartaoMFe> cartoes;
  if (p.mfe) {
    cartoes = LinhasCartaoMFe(c, p.documento, p.numero);
    // A refusal here stops before a new session is stored, so it leaves no new one for the next
    // attempt to query.
    if (!AnunciaPagamentosMFe(c, *p.mfe, p.documento, p.numero, cartoes)) return Resultado::Parada;
  }

  // The attempt's session is kept with the sale before the device sees it.
  const int sessao = p.sessao ? p.sessao() : sessaoAleatoria();
  // Committed in its own transaction, so the number outlives a crash or power cut while the device
  // is working.
  guardaSessao(c, p.documento, p.numero, sessao);
  const auto anterior = sat.OnGetNumeroSessao;
  // Makes the device call use the number just stored. With any other number, a later query for the
  // kept session would miss the receipt. The previous handler is put back after the call.
  sat.OnGetNumeroSessao = [sessao](int& n) { n = sessao; };
  const DesfechoSAT desfecho = ExecutaNoSAT(sat, esperaEmissao(p), [&sat] {
    // The lambda below holds dados by reference, so the text must stay alive until the send on the
    // worker thread has ended.
    const std::string dados = sat.CFe.GerarXML(true);
    ui::EmSegundoPlano([&sat, &dados] { sat.EnviarDadosVenda(dados); });
  });
  sat.OnGetNumeroSessao = anterior;
  // Tested before feito because an unknown result is not a refusal: the device may have issued the
  // receipt.
  if (desfecho.desconhecido) {
    // The session stays kept with the sale: the next attempt asks the device for it.
    ui::showMessage("Ação: Tentativa de emissão de CF-e Venda.\r\rErro: " + desfecho.mensagem +
                        "\r\rO resultado da sessão " + std::to_string(sessao) +
                        " é desconhecido e nada foi registrado: a próxima tentativa consulta esta sessão no aparelho "
                        "antes de qualquer novo envio.\r\rSolução: verifique o aparelho e tente novamente.",
                    ui::Icon::Error, kTitulo);
    return Resultado::Parada;
  }
  // The device answered and did not issue. The session stays kept here too; the next attempt
  // queries it first and sends anew unless the code is 6000.
  if (!desfecho.feito) {
    ui::showMessage("Ação: Tentativa de emissão de CF-e Venda.\r\r" + desfecho.mensagem + " - Codigo: " +
                        std::to_string(desfecho.codigo) +
                        "\r\rSolução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou "
                        "não seja tecnicamente possivel entre em contato com o suporte e informe a mensagem de erro "
                        "completa.",
                    ui::Icon::Error, kTitulo);
    return Resultado::Parada;
  }
  try {
    registra(c, p.documento, p.numero, sat.CFe);
  } catch (const std::exception& e) {
    avisaArmazenamento(e);
    return Resultado::Parada;
  }
  // The MF-e reply and the printing come after the commit, so trouble in either leaves the receipt
  // recorded and available for reprinting.
  if (p.mfe) RespondePagamentosMFe(c, *p.mfe, cartoes, sat.CFe, sat.Extrato);
  if (p.imprime) p.imprime(sat);
  return Resultado::Emitida;
}

}  // namespace vendas::fiscal
