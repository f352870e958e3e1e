/*
 * Runs a customer search dialog that can hand the chosen customer back to the screen that asked
 * for it. Typing, changing a filter or pressing F9 rebuilds the query and refills the grid, and
 * each change of row rewrites the window title with that customer's vehicles or address. The link
 * to the caller is a shared tag string: while it is non-empty, confirming looks up the tagged
 * window and writes the customer into its properties and widgets. Confirming and cancelling both
 * end in done(), which clears the tag.
 */
#include "registry/customers/FConCliente.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "screens/CadastroPadrao.h"
#include "screens/TelaComum.h"
#include "screens/TelaConsulta.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/customers/PesquisaCliente.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }

// The callers by tag, in the order the tag is compared, and what "Confirma" writes there.
enum class Escrita { Documento, Cheque, Picker };
struct Chamador {
  const char* tag;
  Escrita escrita;
};
// The tag must equal the objectName of the caller's window, since the same text selects the entry
// here and finds the open screen. A tag not in the table writes nothing, though the dialog still
// closes.
constexpr Chamador kChamadores[] = {{"F_Venda", Escrita::Documento},   {"F_Orc", Escrita::Documento},
                                    {"F_Cheque", Escrita::Cheque},     {"F_ContaR", Escrita::Picker},
                                    {"F_CartaoR", Escrita::Picker},    {"F_RVendaCliProdutoPeriodo", Escrita::Documento},
                                    {"F_RVendaCliVeiculoPeriodo", Escrita::Documento},
                                    {"F_FrenteCaixa", Escrita::Documento}, {"F_Contrato", Escrita::Documento}};

// Returns the first top-level widget with that objectName, hidden ones included, or null when
// there is none.
QWidget* telaAberta(const QString& nome) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == nome) return w;
  return nullptr;
}

}  // namespace

// The tag and the row limit are used through pointers, either to the caller's strings or to this
// dialog's own members when the option is null. Strings passed in must outlive the dialog, because
// showEvent() and done() write to them.
TF_ConCliente::TF_ConCliente(db::Connection& conn, OpcoesConCliente opcoes, QWidget* parent)
    : ConsultaPadrao(conn,
                     {"F_ConCliente", "Consulta de Clientes", 900, 500,
                      {"Todos Pesquisáveis", "Placa", "Controle", "Nome - Razão Social", "Apelido - Fantasia",
                       "CPF - CNPJ", "RG - Insc. Estadual", "Todos os Telefones"},
                      80, 800, "TF_Cli"},
                     parent),
      op_(std::move(opcoes)),
      tag_(op_.ConsultaCliente ? op_.ConsultaCliente : &tagProprio_),
      limite_(op_.ClienteConsultaLimiteConsulta ? op_.ClienteConsultaLimiteConsulta : &limiteProprio_) {
  RGTipoPessoa = new QComboBox(this);
  RGTipoPessoa->setObjectName("RGTipoPessoa");
  RGTipoPessoa->addItems({"T", "F", "J"});

  auto* topo = new QHBoxLayout;
  topo->addWidget(ComboBoxCampos);
  topo->addWidget(EditCriterioRapido, 1);
  topo->addWidget(new QLabel("Pessoa", this));
  topo->addWidget(RGTipoPessoa);
  topo->addWidget(LabelRegistros);
  auto* baixo = new QHBoxLayout;
  baixo->addStretch();
  baixo->addWidget(Bt2);
  baixo->addWidget(BitBtn1);
  auto* l = new QVBoxLayout(this);
  l->addLayout(topo);
  l->addWidget(DBGrid1, 1);
  l->addLayout(baixo);

  // Decided once, at construction, so the caller has to set the tag before creating the dialog.
  // tecla() relies on this visibility to give Enter its meaning.
  Bt2->setVisible(!tag_->empty());
  connect(Bt2, &QPushButton::clicked, this, [this] { Bt2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(EditCriterioRapido, &QLineEdit::textChanged, this, [this] { AtualizaConsulta(); });
  acesso::LigaTrocaDeCampo(ComboBoxCampos, RGTipoPessoa, EditCriterioRapido, 1, [this] { AtualizaConsulta(); });
  aoMudarLinha([this] { ConsultaPlacas(); });
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) { return tecla(e); });
}

bool TF_ConCliente::tecla(QKeyEvent* e) {
  if (teclaPadrao(e)) return true;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter picks the current row wherever the focus is, while a caller waits for it.
      if (!Bt2->isHidden()) {
        Bt2Click();
        return true;
      }
      return acesso::TeclasPadrao(this, e);
    case Qt::Key_F9:
      AtualizaConsulta();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Returned as not handled, before TeclasPadrao can see the arrows.
      return false;
    default:
      return acesso::TeclasPadrao(this, e);
  }
}

void TF_ConCliente::showEvent(QShowEvent* e) {
  ConsultaPadrao::showEvent(e);
  EditCriterioRapido->setFocus();
  try {
    // The limit is read again on every show, and before the first query, which uses it. An empty
    // setting, one with anything but digits, or a failed read gives 50000.
    const std::string l = lib::RetornaConfiguracao(conn_, "ClienteConsultaLimiteConsulta");
    *limite_ = (!l.empty() && lib::ContemSomenteNumeros(l)) ? l : "50000";
  } catch (const std::exception&) {
    *limite_ = "50000";
  }
  AtualizaConsulta();
  Timer1->start();
}

void TF_ConCliente::AtualizaConsulta() {
  clientes::FiltroCliente f;
  f.consulta = true;
  f.campo = ComboBoxCampos->currentIndex();
  f.criterio = EditCriterioRapido->text().toUpper().toStdString();
  f.pessoa = RGTipoPessoa->currentText().toStdString();
  try {
    db::Params p;
    const auto cond = clientes::CondicaoCliente(conn_, f, p);
    if (!cond) return;  // a plate needs three characters: the list stays as it is
    const auto r = conn_.query("SELECT " + clientes::ColunasListaCliente() + " FROM tcli" + *cond + " LIMIT " + clientes::LimiteLinhas(*limite_), p);
    // The order must match the headings below and the column numbers used elsewhere: 1 is the name
    // that Bt2Click() hands over, 10 the address that ConsultaPlacas() shows.
    const char* campos[] = {"Controle", "Nome", "NomeFantasia", "CpfCnpj", "RgInscEst", "Telefone",
                            "Telefone2", "Celular", "Celular2", "DataCadastro", "Endereco"};
    std::vector<LinhasConsulta::Linha> linhas(r.size());
    for (std::size_t i = 0; i < r.size(); ++i)
      for (const char* campo : campos) linhas[i].textos << TextoDaGrade(r[i][campo].asString());
    mostraLinhas({"Controle", "Nome - Razão Social", "Apelido - Nome Fantasia", "CPF - CNPJ", "RG - Insc. Estadual",
                  "Telefone", "Telefone 2", "Celular", "Celular 2", "Data Cadastro", "Endereco"},
                 std::move(linhas), 1, {10});
  } catch (const std::exception& e) {
    ui::showError("consultar clientes", e.what());
  }
  // Also reached after a failed query, so the count comes from the rows the model holds and not
  // from the result.
  LabelRegistros->setText(QString::number(Linhas->rowCount()) + " Registros encontrados.");
  ConsultaPlacas();
}

void TF_ConCliente::ConsultaPlacas() {
  std::string titulo = "Consulta de Clientes";
  const std::int64_t k = atual();
  if (op_.TipoSistema == "0" && k > 0) {
    try {
      // The left join keeps a vehicle whose model code has no match in fp_modelo. Two vehicles
      // give a title such as "Veiculos:   AAA1111 X   |   BBB2222 Y".
      const auto v = conn_.query("SELECT tveic.Placa, fp_modelo.modelo FROM tveic LEFT JOIN fp_modelo ON"
                                 " fp_modelo.codigo_modelo = tveic.Modelo WHERE tveic.Cliente = :pC ORDER BY tveic.Controle",
                                 {{"pC", k}});
      if (!v.empty()) {
        titulo = "Veiculos:   ";
        for (std::size_t i = 0; i < v.size(); ++i)
          titulo += (i ? "   |   " : "") + v[i]["Placa"].asString() + " " + v[i]["modelo"].asString();
      } else {
        // Without vehicles the title falls back to the address. One that is just "--" once its
        // spaces are removed, such as "- -", counts as empty and leaves the default title.
        const std::string end = Linhas->texto(linhaAtual(), 10).trimmed().toStdString();
        if (!end.empty() && lib::RemoveEspacos(end) != "--") titulo = end;
      }
    } catch (const std::exception&) {
    }
  }
  setWindowTitle(str(titulo));
}

void TF_ConCliente::Timer1Timer() { acesso::PiscaContagem(LabelRegistros, Bt2, Linhas, !tag_->empty()); }

void TF_ConCliente::escreveNoChamador(std::int64_t controle, const std::string& nome) {
  for (const auto& c : kChamadores) {
    if (*tag_ != c.tag) continue;
    QWidget* tela = telaAberta(c.tag);
    // If the caller's window is gone, nothing is written.
    if (!tela) return;
    tela->setProperty("Cliente", QVariant::fromValue<qlonglong>(controle));
    if (c.escrita == Escrita::Documento) {
      if (auto* cb = tela->findChild<QComboBox*>("CbCliente")) cb->setCurrentText(str(nome));
      if (*tag_ == "F_FrenteCaixa")
        if (auto* l = tela->findChild<QLabel*>("LabelCliente")) l->setText(str(nome));
    } else if (c.escrita == Escrita::Picker) {
      if (auto* cb = tela->findChild<QComboBox*>("DbCliente")) {
        // findData gives -1 for a customer not in the box. With 4 entries, the added one makes the
        // count 5 and its index 4, which is then selected.
        int i = cb->findData(QVariant::fromValue<qlonglong>(controle));
        // A box that holds only the customers typed so far gets the one chosen.
        if (i < 0) {
          cb->addItem(str(nome), QVariant::fromValue<qlonglong>(controle));
          i = cb->count() - 1;
        }
        if (i >= 0) cb->setCurrentIndex(i);
      }
    } else {
      tela->setProperty("TChequeCliente", QVariant::fromValue<qlonglong>(controle));
    }
    return;
  }
}

void TF_ConCliente::Bt2Click() {
  if (tag_->empty()) return;
  const std::int64_t c = atual();
  // The write must come before the tag is cleared, since escreveNoChamador() chooses the target by
  // it. With no current customer nothing is written, yet the dialog is still accepted.
  if (c > 0) escreveNoChamador(c, Linhas->texto(linhaAtual(), 1).toStdString());
  tag_->clear();
  accept();
}

// accept() and reject() both pass through here, so a cancelled search also leaves the shared tag
// empty and the timer stopped.
void TF_ConCliente::done(int r) {
  tag_->clear();
  Timer1->stop();
  QDialog::done(r);
}
