#pragma once
// The DANFE printer of the PDF tests: no preview, PDF files in a temporary folder (kept
// with MANTER_PDF set), a fixed printing moment and user.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/impressao/tests/ImpressaoTeste.h"

namespace fiscal::teste {

class DANFeTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    if (qEnvironmentVariableIsSet("MANTER_PDF")) dir_.setAutoRemove(false);
    danfe_.MostraPreview = false;
    danfe_.setPathPDF(dir_.path().toStdString() + "/");
    danfe_.Usuario = "CAIXA 1";
    danfe_.MomentoImpressao = Momento(2025, 3, 11, 8, 0, 0);
  }
  std::string Pdf(const TNFe& n) {
    danfe_.ImprimirDANFEPDF(&n);
    return danfe_.ArquivoPDF();
  }
  QTemporaryDir dir_;
  TRUDaNFeDANFeRL danfe_;
};

}  // namespace fiscal::teste
