#pragma once
// A customer with a valid payer record, a Bradesco agreement (CNAB 400 remittance into a
// folder of the test) with the bank list seeded as the upgrade seeds it, receivables of
// the customer under it, and a print that counts instead of opening the preview.
#include <atomic>
#include <memory>

#include "../../../sales/tests/BasePagamento.h"
#include "finance/boletos/EmissaoBoleto.h"
#include "platform/testing/testing.h"

class BaseBoleto : public BasePagamento {
 protected:
  void SetUp() override;
  // An agreement; `forma` "Remessa", "OnLine" or "" (NULL).
  std::int64_t convenio(const char* inicial, const char* atual, const char* final_, const std::string& forma = "Remessa");
  // A receivable "CR" of the customer under `conv`, due `venc`, with origin kind `origem`.
  std::int64_t receber(std::int64_t conv, const std::string& numero, const char* total = "100,00",
                       const rtl::Date& venc = {2026, 4, 1}, const std::string& origem = "NC",
                       const std::string& nossoNumero = "");
  // The slip operations' environment on `k` (the test's connection by default).
  std::unique_ptr<boletos::AmbienteBoleto> ambiente(db::Connection* k = nullptr);

  testing_support::TempDir pasta_;
  std::string remessas_, retornos_;
  std::atomic<int> impressos_{0};
};
