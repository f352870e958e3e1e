/*
 * Handles the exchange of one wrong product for one right product, in two steps: confirma checks
 * the pair, computes the difference and locks the inputs, then Salvar writes the values it kept.
 * Whether BotaoConfirma is enabled is the state that links them: enabled means nothing is
 * confirmed yet, and saving is refused. The base class supplies the header, the product fields and
 * the grid, and reaches this code through the overrides.
 */
#include "sales/credits/FInversao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

using namespace creditos;

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

}  // namespace

TF_Inversao::TF_Inversao(db::Connection& conn, QWidget* parent) : CadastroInversao(conn, TipoInversao::Simples, parent) {
  setObjectName("F_Inversao");
  BotaoConfirma = new QPushButton("Confrmar", PanelPrincipal);
  BotaoConfirma->setObjectName("BotaoConfirma");
  BotaoConfirma->setAutoDefault(false);
  layoutPagina_->addWidget(BotaoConfirma, 0, Qt::AlignLeft);
  layoutPagina_->addStretch(1);
  connect(BotaoConfirma, &QPushButton::clicked, this, [this] { confirma(); });
}

DefinicaoLista TF_Inversao::definicao() const {
  DefinicaoLista d;
  d.tabela = "tinversao";
  // The left joins keep an inversion in the list even when its salesperson or a product is no
  // longer found. The wrong product's name comes from the sale's item, the right one's from the
  // product table.
  d.selecao =
      "SELECT tinversao.Controle, tinversao.Documento, tinversao.Numero, tinversao.Vendedor, tinversao.Emissao, "
      "tinversao.Vencimento, tinversao.Quitacao, tinversao.Total, tinversao.DocOrigem, tinversao.NumOrigem, "
      "tinversao.NumMaterialErrado, tinversao.NumMaterialCerto, tinversao.Quantidade, tvend.Nome, tvend.CpfCnpj, "
      "tvend.RgInscEst, titemvenda.Produto AS ProdutoErrado, tproduto.Produto AS ProdutoCerto FROM tinversao LEFT "
      "JOIN tvend ON tinversao.Vendedor = tvend.Controle LEFT JOIN titemvenda ON tinversao.NumMaterialErrado = "
      "titemvenda.NumMaterial AND tinversao.NumOrigem = titemvenda.Numero LEFT JOIN tproduto ON "
      "tinversao.NumMaterialCerto = tproduto.Controle";
  d.colunasBusca = {"tvend.Nome", "tinversao.Numero", "tinversao.NumOrigem", "titemvenda.Produto", "tproduto.Produto"};
  d.desempate = "Numero";
  return d;
}

std::vector<CadastroRegistro::ColunaGrade> TF_Inversao::colunasGrade() const {
  return {{"Controle", "Controle"},         {"Vendedor", "Nome"},          {"Doc.", "Documento"},
          {"Numero", "Numero"},             {"Data", "Emissao"},           {"Total", "Total", true},
          {"Produto Errado", "ProdutoErrado"}, {"Qtd", "Quantidade", true}, {"Produto Certo", "ProdutoCerto"},
          {"Vencimento", "Vencimento"},     {"Quitacao", "Quitacao"},      {"Doc.", "DocOrigem"},
          {"Num.Origem", "NumOrigem"}};
}

void TF_Inversao::limpaProdutos() {
  // Enabling the button also marks the entry as unconfirmed, so the zeros set below cannot be
  // saved by Salvar.
  BotaoConfirma->setEnabled(true);
  total_ = quantidade_ = {};
  certo_ = 0;
}

void TF_Inversao::carregaProdutos(const db::Row& l) {
  EditCodigo->setText(QString::number(l["NumMaterialCerto"].asInt()));
  if (const auto p = ProdutoPorControle(conn_, l["NumMaterialCerto"].asInt())) PanelProdutoCerto->setText(str(p->nome));
  // An alteration confirms the products again, at the prices of the day.
  BotaoConfirma->setEnabled(true);
}

void TF_Inversao::entraCodigo() {
  // Once confirma has disabled the group, the confirmed code and name must stay on screen.
  if (!GBProdutoCerto->isEnabled()) return;
  EditCodigo->clear();
  PanelProdutoCerto->clear();
}

void TF_Inversao::produtoEncontrado(const ProdutoInversao& p) {
  PanelProdutoCerto->setText(str(p.nome));
  BotaoConfirma->setFocus();
}

void TF_Inversao::confirma() {
  std::optional<Recusa> r;
  try {
    const bool mesmoGrupo = lib::RetornaConfiguracao(conn_, "InversaoObrigatorioMesmoGrupo") == "SIM";
    r = ConfereProdutos(conn_, errado(), EditCodigo->text().trimmed().toStdString(), mesmoGrupo,
                        "O Produto certo tem que ser preenchido.");
    if (!r) {
      // The three fields are filled here and used by Salvar instead of the screen text. If a later
      // step throws, the button is still enabled, so a half-filled set is not saved.
      certo_ = EditCodigo->text().trimmed().toLongLong();
      quantidade_ = quantidadeVendida();
      // Both dereferences depend on ConfereProdutos passing a pair only when each product exists
      // and has a sale price. The wrong product's price goes first.
      total_ = DiferencaInversao(*ProdutoPorControle(conn_, errado())->venda, *ProdutoPorControle(conn_, certo_)->venda,
                                 quantidade_);
    }
  } catch (const std::exception& e) {
    return ui::showError("conferir os produtos da inversão", e.what());
  }
  if (r) {
    erro(r->mensagem);
    // The refusal names the offending widget by its object name, so renaming a widget can lose
    // this focus move.
    if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
    return;
  }
  EditTotal->setText(str(total_.display(2)));
  // Locks what the difference was computed from, so the sale, products and quantity cannot drift
  // from the confirmed values, and tells Salvar that the confirmation is done.
  for (QWidget* w : std::initializer_list<QWidget*>{BotaoConfirma, EditNumOrigem, GBProdutoErrado, GBProdutoCerto})
    w->setEnabled(false);
}

void TF_Inversao::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  Inversao inv = cabecalho();
  if (inv.vendedor < 1) {
    erro("O Vendedor tem que ser preenchido.");
    return DbVendedor->setFocus();
  }
  if (BotaoConfirma->isEnabled()) {
    erro("Confira os dados e clique no Botão Confirma antes de salvar.");
    return BotaoConfirma->setFocus();
  }
  inv.certo = certo_;
  inv.quantidade = quantidade_;
  inv.total = total_;
  const std::int64_t emEdicao = EmEdicao();
  ResultadoInversao r;
  try {
    // A key of 0 stands for a new record; an alteration passes the one being edited.
    r = GravaInversao(conn_, TipoInversao::Simples, inv, ins ? 0 : emEdicao);
  } catch (const std::exception& e) {
    return ui::showError(ins ? "inserir Inversão" : "alterar Inversão", e.what());
  }
  // A refusal skips concluiGravacao, so the entry is not concluded and can be corrected.
  if (r.recusa) return erro(r.recusa->mensagem);
  concluiGravacao(ins, emEdicao, r);
}
