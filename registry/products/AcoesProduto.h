#pragma once
// The product keys the product registry and the product lookup dialog share, each done
// one way: the product's stock at the branches (F2), the cloud catalogue (F7) with its
// prompts after a search that finds nothing, and the product's picture (F10).
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "registry/products/Configuracoes.h"

class QWidget;

namespace db {
class Connection;
}

namespace produtos {

// The branch stock of `produto`: the complete lookup (stock, cost and profit) when the
// silent check of its function "Visualizar" passes (as it does for full access); otherwise
// the simple one after its access check "Visualizar". Shown modally. Every lookup that
// opens them (product registry, product lookup, all-branches table) goes through here.
void AbreEstoqueFiliais(db::Connection& c, std::int64_t produto, QWidget* pai);

// The cloud catalogue with `texto` in its search field, shown modally; its screen makes
// the business-type, setting and access checks (a refusal shows why). True when shown.
bool AbreCatalogoNuvem(QWidget* pai, const QString& texto = {});

// The picture of `produto` in the viewer. A product that no longer exists shows
// `naoExiste` and answers false; one without a picture says so.
bool MostraFotoProduto(db::Connection& c, std::int64_t produto, QWidget* pai, const std::string& naoExiste);

// The prompts towards the cloud catalogue after a search that finds nothing, each once
// per window: the catalogue opened by itself (then "Caso precise tecle F7 para acessar
// novamente o cadastro de produtos da nuvem."), and a balloon on the main window's tray
// icon. Armed by the settings read when the window opens, then by the business type (not
// "00") and the silent access check, asked at the first search that finds nothing (a
// window whose searches all find something never asks them).
class AvisoNuvem {
 public:
  explicit AvisoNuvem(db::Connection& c);
  // From its settings (kChaves) read together with the window's others.
  AvisoNuvem(db::Connection& c, const Configuracoes& k);
  static const std::vector<const char*> kChaves;
  // A search found nothing for `texto`; true when the catalogue was shown (search again).
  bool nadaEncontrado(QWidget* pai, const QString& texto);
  // The balloon (title, text); by default the main window's tray icon "TrayIcon1".
  std::function<void(const QString&, const QString&)> balao;

 private:
  void arma();
  db::Connection& conn_;
  bool abre_ = false, avisa_ = false, armado_ = false;
};

}  // namespace produtos
