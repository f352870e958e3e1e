#pragma once
// The counter screen opened on the private database for its key-driven tests: a customer,
// two products (one with a barcode and a supplier code), the seller linked to the user,
// a full-access role, and the payment screen played by a stand-in that records the sale
// it is handed and leaves the payment lines the test asks for.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "platform/ui/screens.h"
#include "sales/FFrenteCaixa.h"

// What the payment screen leaves behind, as the real one would: the payment lines and the
// sale's paid flag; it records the key it was handed.
struct PagamentoFalso {
  std::vector<std::pair<std::string, std::string>> chamadas;
  std::vector<std::pair<const char*, const char*>> linhas;  // Valor, Troco
  bool cancela = false;  // left by Cancelar: nothing written, the dialog rejected
};

class FrenteCaixa : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("UPDATE tvend SET Usuario = 1");
    PapelLogado = 1;
    UsuarioLogado = 1;
    cli_ = cliente("MARIA SOUZA");
    oleo_ = produto("OLEO 5W30", "6", "13", "20", "00 - MERCADORIA", ", CodigoBarras, CodigoFornecedor",
                    ", '7891000100103', 'OL-530'");
    filtro_ = produto("FILTRO", "8", "15", "5");
    setConfig("FrenteCaixaDefiniAutoClientePadrao", std::to_string(cli_));
    // The payment screen is another area's: a stand-in under its registry name.
    ui::registerScreen("TF_EfetuaPagamento", [](QWidget* p) {
      auto* d = new QDialog(p);
      d->setProperty("falso", true);
      return d;
    });
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }

  std::unique_ptr<TF_FrenteCaixa> abre() {
    auto t = std::make_unique<TF_FrenteCaixa>(c());
    t->agora = [this] { return agora_; };
    t->vorlenIni = pasta_ / "Vorlen.ini";
    t->mostraConsulta = [](QDialog&) {};
    t->mostraDialogo = [this](QDialog& d) {
      dialogos_.push_back(d.objectName().toStdString());
      if (!d.property("falso").toBool()) return;
      pag_.chamadas.push_back({d.property("Documento").toString().toStdString(),
                               d.property("Numero").toString().toStdString()});
      d.setResult(pag_.cancela ? QDialog::Rejected : QDialog::Accepted);
      if (pag_.cancela) return;
      for (const auto& [v, tr] : pag_.linhas)
        c().execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Valor, Troco) VALUES (:pD, :pN, 1, "
                    ":pV, :pT)",
                    {{"pD", d.property("Documento").toString().toStdString()},
                     {"pN", d.property("Numero").toString().toStdString()}, {"pV", std::string(v)},
                     {"pT", std::string(tr)}});
      if (!pag_.linhas.empty())
        c().execute("UPDATE tvenda SET Pgt = 'T' WHERE Numero = :pN",
                    {{"pN", d.property("Numero").toString().toStdString()}});
    };
    t->show();
    QApplication::setActiveWindow(t.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(t.get()));
    return t;
  }
  static QWidget* foco(TF_FrenteCaixa* t) {
    QWidget* f = QApplication::focusWidget();
    return f ? f : t;
  }
  static void tecla(TF_FrenteCaixa* t, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(foco(t), k, m);
  }
  static void digita(TF_FrenteCaixa* t, const QString& texto) { QTest::keyClicks(foco(t), texto); }
  // A code and Enter, as a reader sends it; a line left open by it (a joker) is then taken
  // with Enter through its quantity, price and both discounts.
  static void item(TF_FrenteCaixa* t, const QString& codigo) {
    digita(t, codigo);
    tecla(t, Qt::Key_Return);
    for (int i = 0; i < 4 && t->incompleto; ++i) tecla(t, Qt::Key_Return);
  }

  std::int64_t cli_ = 0, oleo_ = 0, filtro_ = 0;
  PagamentoFalso pag_;
  std::vector<std::string> dialogos_;  // the object names of the dialogs shown, in order
  std::filesystem::path pasta_ = std::filesystem::temp_directory_path() /
                                 ("frente_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
};
