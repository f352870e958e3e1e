/*
 * Runs the purchase order list and its actions by overriding steps of the shared purchase screen
 * TF_Compra, which supplies the grid, the edit fields and the general alter and delete flows. Each
 * action first rereads the selected row from tped through linhaSelecionada, so a conversion or a
 * lock made elsewhere since the list was filled is noticed. Conversion runs in a fixed order:
 * checks, lock "T", notice, instalments, GeraCompraDoPedido, release. Once the lock is held, the
 * exits of the conversion go through one release step that also refreshes the list.
 */
#include "finance/compras/FPed.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "access/Permissao.h"
#include "finance/compras/ArquivoNFeCompra.h"
#include "finance/compras/FMsgPedCompra.h"
#include "finance/compras/Pedido.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/ui/messages.h"
#include "registry/suppliers/FornecedorNFe.h"
#include "screens/ExclusaoRegistro.h"
#include "sales/FDetalhaVencimento.h"

namespace {

// Everything that makes the shared screen an order screen: its texts, the document code "PED", and
// the tables tped and titemped. "Ped" is also the name under which the lock calls below know these
// records.
const TF_Compra::Especie kPedido{"Lancamento de Pedido", "Lancamento de Item neste Pedido de Compra", "PED", "tped",
                                 "titemped", "Ped", "TF_Ped", "Pedido", true};
const char* kLiberar = "liberar Ped";

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }

// Runs parallel to kCampos: position n here is the heading of field n there, so a column must be
// added or moved in both. Consulta also relies on the positions: 0 is the hidden key and 4 is the
// total.
const std::vector<std::string> kTitulos{"Controle",    "Fornecedor",  "Doc.",        "Numero",
                                        "Total",       "Data",        "Doc. Fiscal", "Num. Fiscal",
                                        "Doc. Compra", "Num. Compra", "Comprador",   "Tipo de Pagamento"};
const std::vector<std::string> kCampos{"Controle",  "Nome",      "Documento", "Numero",    "Total",        "Data",
                                       "DocFiscal", "NumFiscal", "DocCompra", "NumCompra", "NomeComprador", "NomeTP"};

}  // namespace

TF_Ped::TF_Ped(db::Connection& conn, QWidget* parent) : TF_Compra(conn, kPedido, parent) {
  DBGridItens->setHorizontalHeaderLabels({"Controle", "Produto", "Custo", "Quantidade", "Desconto", "Total", "-",
                                          "Custo", "Lucro (%)", "Venda", "Qtd"});
  // The inherited button is reused for the conversion, which is why its click handler keeps the
  // base class's name.
  BotaoArmzenarNFe->setText("&Gerar Compra");
  BotaoPgt->setVisible(false);
  // Held in a std::function so the notice can be replaced before the button is clicked;
  // BotaoArmzenarNFeClick calls it only when the setting asks for it.
  ConfirmaGerarCompra = [this] { return TF_MsgPedCompra::ConfirmaGerarCompra(this); };
}

// Fills the list from the search field, the typed text and the period. The supplier, buyer and
// payment type are LEFT JOINs, so an order without one of them is still listed.
void TF_Ped::Consulta() {
  // Indexed by the position in ComboBoxCampos: 0 searches six columns at once, 3 only tped.Numero.
  // The alternatives joined by OR stay in parentheses because the period condition is appended
  // after them, and AND binds tighter than OR in SQL.
  static const char* busca[] = {
      "(tforn.Nome LIKE :pT OR tforn.NomeFantasia LIKE :pT OR tforn.CpfCnpj LIKE :pT OR tped.Numero LIKE :pT OR "
      "tped.NumFiscal LIKE :pT OR tped.NumCompra LIKE :pT)",
      "(tforn.Nome LIKE :pT OR tforn.NomeFantasia LIKE :pT)", "tforn.CpfCnpj LIKE :pT", "tped.Numero LIKE :pT",
      "tped.NumFiscal LIKE :pT", "tped.NumCompra LIKE :pT"};
  // A combo box with nothing selected gives -1, which becomes 0, the search over all the columns.
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 5);
  db::Params p{{"pT", padrao()}};
  const std::string periodo = condicaoPeriodo(p);
  const auto r = conn_.query(
      "SELECT tped.Controle, tforn.Nome, tped.Documento, tped.Numero, tped.Total, tped.Data, tped.DocFiscal, "
      "tped.NumFiscal, tped.DocCompra, tped.NumCompra, tcomp.Nome AS NomeComprador, ttipopagamento.Nome AS NomeTP FROM "
      "tped LEFT JOIN ttipopagamento ON ttipopagamento.Controle = tped.TipoCompra LEFT JOIN tforn ON tforn.Controle = "
      "tped.Fornecedor LEFT JOIN tcomp ON tcomp.Controle = tped.Comprador WHERE " +
          std::string(busca[campo]) + periodo + " ORDER BY tped.Data DESC, tped.Controle DESC" + clausulaLimite(),
      p);
  preencheGrade(r, kTitulos, kCampos, 1);
  DBGrid1->setColumnHidden(0, true);
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    // Replaces the text preencheGrade put in the Total column with the two-decimal form. Row i of
    // the grid is taken to be row i of the result, so this must run before anything reorders the
    // grid.
    DBGrid1->item(i, 4)->setText(str(r[i]["Total"].asDecimal().display(2)));
    DBGrid1->item(i, 4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // Counts the rows this query returned, with the limit clause applied, not the orders that exist.
  LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
  LabelRegistros->setVisible(true);
}

// Reads the order by its key instead of trusting the grid, and gives nothing when the row is gone.
// An order counts as converted when NumCompra is not null. The braces follow the member order of
// Linha, not the column order of the SELECT.
std::optional<TF_Ped::Linha> TF_Ped::linhaSelecionada() {
  const auto r = conn_.query("SELECT Documento, Numero, Fornecedor, DocFiscal, NumFiscal, Total, Edit, NumCompra FROM "
                             "tped WHERE Controle = :pC",
                             {{"pC", selecionado()}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  return Linha{{l["Documento"].asString(), l["Numero"].asString(), l["Fornecedor"].asInt()},
               l["DocFiscal"].asString(),
               l["NumFiscal"].asString(),
               l["Edit"].asString(),
               l["Total"].asDecimal(),
               !l["NumCompra"].isNull()};
}

// Sets the buttons that depend on the order itself. Outside "Navegando", or with an empty grid, it
// stops before reading the row and leaves the alter and delete buttons as they were.
void TF_Ped::trataBotoesProprios() {
  const bool nav = Estado() == "Navegando", linhas = DBGrid1->rowCount() > 0;
  BotaoPgt->setVisible(false);
  BotaoGravarItem->setEnabled(Estado() == "Inserindo" || Estado() == "Alterando");
  BotaoInserirXML->setEnabled(nav);
  BotaoInserirChave->setEnabled(nav);
  BotaoArmzenarNFe->setVisible(nav && linhas);
  if (!nav || !linhas) return;
  bool gerado = false;
  // A failed read leaves gerado false, so the buttons appear as for an open order. That decides
  // only their look: the alter, delete and convert actions read the row again and refuse a
  // converted order themselves.
  try {
    const auto l = linhaSelecionada();
    gerado = l && l->gerado;
  } catch (const std::exception&) {
  }
  // An order that became a purchase is only viewed, printed and copied.
  BotaoArmzenarNFe->setText(gerado ? "Já Gerada" : "&Gerar Compra");
  BotaoArmzenarNFe->setEnabled(!gerado);
  BotaoAlterar->setEnabled(!gerado);
  BotaoExcluir->setEnabled(!gerado);
}

// Conversion is tested before the lock, so a converted order gets that message whatever its Edit
// mark says.
bool TF_Ped::recusaBloqueio(const Linha& l) {
  if (l.gerado) {
    erro(compras::kPedidoJaGerado);
    return true;
  }
  // "A" is an alteration, "E" a deletion and "T" a conversion in progress. Any other mark, such as
  // the "N" written on release, lets the action go on.
  if (l.edit == "A") aviso("Este pedido esta sendo alterada por outro usuario.");
  else if (l.edit == "E") aviso("Este pedido esta sendo excluida por outro usuario.");
  else if (l.edit == "T") aviso(lib::TextoRecusaBloqueio("Ped", "T"));
  else return false;
  return true;
}

// Refuses a converted or locked order before abreAlteracao starts. An empty result from
// abreAlteracao ends the action; otherwise the fields are enabled or disabled for an order and
// confirmaAlteracao asks the user.
void TF_Ped::Alterar() {
  if (!permite("Botao Alterar")) return;
  try {
    const auto l = linhaSelecionada();
    if (l && recusaBloqueio(*l)) return;
  } catch (const std::exception& e) {
    ui::showError("alterar Pedido", e.what());
    return;
  }
  const auto c = abreAlteracao("alterar Pedido", [this](std::int64_t k) {
    // The lists are opened and the fields cleared before carrega, so that what it loads is not
    // wiped afterwards.
    abreListas();
    limpaEdicao();
    return carrega(k);
  });
  if (!c) return;
  // The supplier stays; the fiscal kind and number may still be corrected.
  for (QWidget* w : std::initializer_list<QWidget*>{DbFornecedor, EditDoc, EditNumero}) w->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{EditDocFiscal, EditNumFiscal}) habilita(w, true);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Pedido.\r\r- Não existe aviso relevante para esta "
                    "operação.\r\rConfirma a alteração do registro?",
                    EditCodigo, nullptr, kLiberar);
}

// Hands excluiRegistro its steps as callbacks: the refusal check, the loading of the order into
// the fields, and the deletion itself.
void TF_Ped::Excluir() {
  excluiRegistro(
      "excluir Pedido",
      [this](std::int64_t) {
        const auto l = linhaSelecionada();
        return l && recusaBloqueio(*l);
      },
      [this](std::int64_t k) {
        abreListas();
        limpaEdicao();
        return carrega(k);
      },
      "Atenção leia como funciona a Exclusão de um Pedido.\r\r- Não existe aviso relevante para esta "
      "operação.\r\rConfirma continuar?",
      [this](std::int64_t) {
        // ExcluiPedido reports a refusal as text, and throwing it turns that into a failed
        // deletion for excluiRegistro. The call works on carregada_, so it depends on the loading
        // step having come first.
        const std::string recusa = compras::ExcluiPedido(conn_, *carregada_);
        if (!recusa.empty()) throw acesso::RegistroEmUso(recusa);
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tped.", kLiberar);
}

// Tries the sources in order: the duplicates of the stored NF-e, then the payment plan as
// calculated, then that plan confirmed instalment by instalment when its type asks for detail. An
// empty optional means stop, with the message already shown; an empty list is a valid answer and
// lets the conversion continue.
std::optional<std::vector<compras::Parcela>> TF_Ped::parcelasDaConversao(const Linha& l) {
  const auto plano = compras::PlanoDoPedido(conn_, l.chave, agora().date);
  if (!plano) {
    erro(compras::kCompraSumiu);
    return std::nullopt;
  }
  // The stored NF-e's duplicates, when the order is that note and the setting says so.
  if (l.docFiscal == "NF-E" && lib::RetornaConfiguracao(conn_, "CompraImportaXMLParcelasContaPagarAuto") == "SIM") {
    compras::CompraDoArquivo k{l.chave.documento, l.chave.numero, l.docFiscal, l.numFiscal, l.total, {}};
    if (const auto xml = compras::XMLArmazenado(conn_, k)) {
      const fiscal::TNFe nfe = fornecedores::PrimeiraNFe(*xml);
      auto parcelas = compras::ParcelasDaNFe(nfe);
      // Only duplicates that add up to the order's total: an order of part of the note's
      // items takes its own plan.
      compras::Decimal soma;
      // With duplicates of 100,00 and 200,00, an order of 300,00 takes them, while an order of
      // 200,00 from the same note falls through to its plan. The test for an empty list matters
      // for a total of zero, which a sum over no duplicates would also match.
      for (const auto& p : parcelas) soma += p.valor;
      if (l.numFiscal == lib::CompletaZeros9(std::to_string(nfe.Ide.nNF)) && !parcelas.empty() &&
          soma == plano->total)
        return parcelas;
    }
  }
  auto parcelas = plano->parcelas;
  // A plan that needs no detail, or has no instalments, is used as calculated, without the dialogs
  // or the sum check below.
  if (!plano->detalha || parcelas.empty()) return parcelas;
  compras::Decimal soma;
  for (std::size_t i = 0; i < parcelas.size(); ++i) {
    // A reference into the list, so the due date and amount settled in the dialog are the ones
    // returned. Cancelling any one dialog gives up the whole conversion.
    auto& p = parcelas[i];
    if (!TF_DetalhaVencimento::Detalha(this, plano->nomeTipo, static_cast<int>(i + 1),
                                       static_cast<int>(parcelas.size()), p.vencimento, p.valor, kTituloVencimentoPagar)) {
      aviso("Vencimento cancelado, a compra não foi gerada.");
      return std::nullopt;
    }
    soma += p.valor;
  }
  // The amounts can change in the dialogs, so they are added up again and must equal the total
  // exactly: 100,00 + 100,00 + 90,00 against 300,00 is refused.
  if (soma != plano->total) {
    erro("A soma das parcelas (" + soma.display(2) + ") não é igual ao Total do Pedido (" + plano->total.display(2) +
         "), a compra não foi gerada.");
    return std::nullopt;
  }
  return parcelas;
}

// Nothing is locked until every check has passed, so the early returns in the first block have
// nothing to release.
void TF_Ped::BotaoArmzenarNFeClick() {
  if (!permite("Botao Gerar Compra")) return;
  const std::int64_t controle = selecionado();
  if (controle <= 0) return;
  const std::string chave = std::to_string(controle);
  std::optional<Linha> l;
  try {
    l = linhaSelecionada();
    if (!l) return erro(compras::kCompraSumiu);
    if (l->gerado) return erro(compras::kPedidoJaGerado);
    if (l->edit == "A") return aviso("Este pedido esta sendo alterado por outro usuario.");
    if (l->edit == "E") return aviso("Este pedido esta sendo excluido por outro usuario.");
    if (l->edit == "T") return aviso(lib::TextoRecusaBloqueio("Ped", "T"));
    // Optional check, by setting: looks among the purchases for one with the same total and
    // supplier, and stops the conversion if it finds one.
    if (lib::RetornaConfiguracao(conn_, "PedidoVerificaRegistroIdentico") == "SIM" &&
        lib::ConsultaRegistroIgual(conn_, "Compras", l->total.display(2), static_cast<int>(l->chave.fornecedor)))
      return erro("Erro: A Inteligencia artificial detectou um lancamento identico.\rSolução: Verifique se este "
                  "resgistro ja não foi lancado por outro usuario.");
    if (l->docFiscal.empty()) return erro(compras::kPedidoSemDocFiscal);
    if (l->numFiscal.empty()) return erro(compras::kPedidoSemNumFiscal);
    // Must stay the last step of this block. When the lock is not obtained the method leaves
    // without calling libera, which would write "N" over a mark it did not set.
    if (!lib::BloqueiaDocumento(conn_, "Ped", chave, "T")) return;
  } catch (const std::exception& e) {
    ui::showError("transformar pedido em compra", e.what());
    return;
  }
  // Every return from here on has to pass through this step, or the order stays marked "T" and
  // later attempts to alter or convert it are refused.
  const auto libera = [&] {
    lib::EfetuaBloqueioDocumento(conn_, "Ped", "N", chave);
    consultar();
  };
  std::optional<std::vector<compras::Parcela>> parcelas;
  compras::ResultadoCompra r;
  try {
    // Inside this block the name aviso is the setting's text and hides the message helper of the
    // same name.
    const std::string aviso = lib::RetornaConfiguracao(conn_, "PedidoMostrarMsgAvisoConfirmacao");
    bool confirmado = false;
    if (aviso == "NAO")
      confirmado = ui::confirm("Atenção a conferencia antes de confirmar.\r\r- Fornecedor esta correto.\r- Todos os "
                               "itens estão correto.\r- Forma de pagamento esta correto.\r- Parcela da Forma de "
                               "pagamento esta correto.\r- Documento Fiscal e Numero Fiscal esta correto.\r\rConfirma "
                               "gerar a compra?");
    else if (aviso == "SIM")
      confirmado = ConfirmaGerarCompra();
    // Starts out false and is set only by an accepted notice, so a setting other than "SIM" or
    // "NAO" converts nothing.
    if (!confirmado) return libera();
    parcelas = parcelasDaConversao(*l);
    if (!parcelas) return libera();
    r = compras::GeraCompraDoPedido(conn_, l->chave, *parcelas, opcoes_, agora());
  } catch (const rtl::TooManyInstalments& e) {
    // Caught ahead of the general handler so the user sees the plain message instead of a failure
    // report.
    erro(e.what());
    return libera();
  } catch (const std::exception& e) {
    ui::showError("transformar pedido em compra tentativa de salvar lancamento de compra", e.what());
    return libera();
  }
  // A refusal comes back as text in the result, not as an exception, so it has to be tested before
  // success is announced.
  if (!r.recusa.empty()) {
    erro(r.recusa);
    return libera();
  }
  ui::showMessage("Parabens Pedido transformado em Compra com sucesso.", ui::Icon::Information);
  libera();
  // The follow-up tasks start only after the lock is released and the list refreshed.
  iniciaTarefas(r.tarefas);
}
