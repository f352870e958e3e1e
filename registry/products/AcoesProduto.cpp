/*
 * Opens the dialogs behind the product keys and decides when a search without results should point
 * the user to the cloud catalogue. The openers create a screen by name, hand over their input
 * through a dynamic property or a named child field, and only then run it modally. AvisoNuvem
 * starts from two flags set by the settings, narrows them once in arma() and spends each in
 * nadaEncontrado().
 */
#include "registry/products/AcoesProduto.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSystemTrayIcon>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/products/Configuracoes.h"
#include "registry/products/FotoProduto.h"

namespace produtos {
namespace {

// With no row of key 1 the answer is empty text, which differs from "00" and so leaves the prompts
// armed.
std::string ramo(db::Connection& c) {
  const auto r = c.query("SELECT Codigo FROM tramonegocio WHERE Controle = 1");
  return r.empty() ? std::string() : r[0]["Codigo"].asString();
}

// The first top-level window owning the icon shows the balloon; when none has it, nothing happens.
void balaoDaBandeja(const QString& titulo, const QString& texto) {
  for (auto* w : QApplication::topLevelWidgets())
    if (auto* t = w->findChild<QSystemTrayIcon*>("TrayIcon1")) {
      t->showMessage(titulo, texto, QSystemTrayIcon::Information);
      return;
    }
}

}  // namespace

void AbreEstoqueFiliais(db::Connection& c, std::int64_t produto, QWidget* pai) {
  if (produto <= 0) return;
  // A role of full access passes the silent check as well.
  const bool completo = VerificaPermissaoSilenciosa(c, "Visualizar", "TF_ConProdutoFilialComp");
  // The simple screen's right is asked only when the complete one is refused.
  if (!completo && !VerificaPermissao(c, "Visualizar", "TF_ConProdutoFilial")) return;
  auto* w = qobject_cast<QDialog*>(ui::createScreen(completo ? "TF_ConProdutoFilialComp" : "TF_ConProdutoFilial", pai));
  if (!w) return;
  // Set before the modal run, which does not return until the dialog is done.
  w->setProperty("ControleProduto", static_cast<qlonglong>(produto));
  acesso::ExecutaTela(w);
}

bool AbreCatalogoNuvem(QWidget* pai, const QString& texto) {
  auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_ProdNuvem", pai));
  if (!w) return false;
  if (!texto.isEmpty())
    if (auto* e = w->findChild<QLineEdit*>("EditCriterioRapido")) e->setText(texto);
  acesso::ExecutaTela(w);
  return true;
}

bool MostraFotoProduto(db::Connection& c, std::int64_t produto, QWidget* pai, const std::string& naoExiste) {
  const auto r = c.query("SELECT Controle, Foto FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
  if (r.empty()) {
    ui::showMessage(naoExiste, ui::Icon::Exclamation);
    return false;
  }
  // The answer tells whether the product exists, so a missing picture still counts as true.
  if (r[0]["Foto"].isNull()) {
    ui::showMessage("Não existe imagen cadastrada para este produto.", ui::Icon::Exclamation);
    return true;
  }
  // The dialog deletes itself on closing, so `f` must not be used after exec().
  auto* f = new TF_Foto(QByteArray::fromStdString(r[0]["Foto"].asString()), pai);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->exec();
  return true;
}

const std::vector<const char*> AvisoNuvem::kChaves = {"AbreAutomaticoConsultaProdutoBaseNuvem",
                                                       "PermitiCadastraConsultaProdutoBaseNuvem",
                                                       "AvisoMensagemConsultaProdutoBaseNuvem"};

AvisoNuvem::AvisoNuvem(db::Connection& c) : AvisoNuvem(c, LeConfiguracoes(c, kChaves)) {}

// Runs no query. A key absent from `k` counts as off, so a window reading its own settings must
// include kChaves.
AvisoNuvem::AvisoNuvem(db::Connection& c, const Configuracoes& k) : balao(balaoDaBandeja), conn_(c) {
  const auto sim = [&](const char* chave) {
    const auto i = k.find(chave);
    return i != k.end() && i->second == "SIM";
  };
  // Opening by itself needs both settings; the balloon depends on its own alone.
  abre_ = sim("AbreAutomaticoConsultaProdutoBaseNuvem") && sim("PermitiCadastraConsultaProdutoBaseNuvem");
  avisa_ = sim("AvisoMensagemConsultaProdutoBaseNuvem");
}

void AvisoNuvem::arma() {
  if (armado_ || (!abre_ && !avisa_)) return;
  // Set before the queries, so a failure is not tried again at the next search.
  armado_ = true;
  try {
    if (ramo(conn_) == "00") {
      abre_ = avisa_ = false;
      return;
    }
    // Only the automatic opening needs this right; a refusal leaves the balloon armed.
    abre_ = abre_ && VerificaPermissaoSilenciosa(conn_, "Botao Visualizar", "TF_ProdNuvem");
  } catch (const std::exception&) {
    // Without the business type no prompt is armed.
    abre_ = avisa_ = false;
  }
}

bool AvisoNuvem::nadaEncontrado(QWidget* pai, const QString& texto) {
  arma();
  bool mostrado = false;
  if (abre_) {
    // Spent before the modal dialog runs, so a search made meanwhile cannot open a second one.
    abre_ = false;
    mostrado = AbreCatalogoNuvem(pai, texto);
    if (mostrado)
      ui::showMessage("Caso precise tecle F7 para acessar novamente o cadastro de produtos da nuvem.",
                      ui::Icon::Information);
  }
  // Independent of the catalogue: one search can trigger both prompts.
  if (avisa_) {
    avisa_ = false;
    if (balao) balao("Vorlen ajuda você no seu cadastro", "Tecle F7 e baixe da nuvem agora");
  }
  return mostrado;
}

}  // namespace produtos
