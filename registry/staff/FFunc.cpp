/*
 * Extends the shared person screen with a work schedule combo and a menu entry that opens another
 * screen. The overrides tie the combo to the record: they reload and reset it, select the schedule
 * key of a loaded person, read the chosen key back into the person, and switch the editors on or
 * off.
 */
#include "registry/staff/FFunc.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

TF_Func::TF_Func(db::Connection& conn, QWidget* parent)
    : equipe::CadastroPessoa(conn, equipe::CadastroFuncionario(), parent) {
  GroupBox1 = new QGroupBox("Escala de Trabalho", PanelPrincipal);
  GroupBox1->setObjectName("GroupBox1");
  DBEscala = new QComboBox(GroupBox1);
  DBEscala->setObjectName("DBEscala");
  (new QVBoxLayout(GroupBox1))->addWidget(DBEscala);
  grade_->addWidget(GroupBox1, proximaLinha_ - 1, 3, 1, 3);
  auto* vale = new QMenu("Vale", MainMenu1);
  MainMenu1->insertMenu(Outros->menuAction(), vale);
  LancamentoVale = vale->addAction("Lançamento de vale");
  LancamentoVale->setObjectName("LancamentoVale");
  // The voucher screen is its own object: opening it never replaces this screen.
  connect(LancamentoVale, &QAction::triggered, this, [this] {
    // Asked before the screen is created, so a refusal builds nothing.
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_ValeR")) return;
    if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_ValeR", this))) d->exec();
  });
}

// Queries the schedules again on each call, so the combo follows changes in tpontoescala; without
// the clear() the rows would pile up. A failed query is reported and the reset below still runs.
void TF_Func::limpaExtras() {
  DBEscala->clear();
  try {
    for (const auto& l : conn_.query("Select Controle,Nome From tpontoescala Where Ativo IS NULL Order By Nome"))
      DBEscala->addItem(QString::fromStdString(l["Nome"].asString()), static_cast<int>(l["Controle"].asInt()));
  } catch (const std::exception& e) {
    ui::showError("consultar escalas", e.what());
  }
  escolheChave(DBEscala, -1);
}

void TF_Func::carregaExtras(const equipe::Pessoa& p) { escolheChave(DBEscala, p.escala); }

void TF_Func::extrasDoFormulario(equipe::Pessoa& p) const { p.escala = chaveEscolhida(DBEscala); }

void TF_Func::habilitaExtras(bool habilitado) {
  // DBUsuario is not created here but by the base screen; its enabled state is handled in this
  // override together with the schedule.
  habilita(DBUsuario, habilitado);
  habilita(DBEscala, habilitado);
}
