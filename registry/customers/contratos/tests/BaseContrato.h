#pragma once
// A shop with the payer customer, a bank agreement of the slip tests and its contracts;
// the maker's central database (`contrato`, the post-paid SMS counters) as a database of
// its own on the same server.
#include "../../../../finance/boletos/tests/BaseBoleto.h"
#include "registry/customers/contratos/Contrato.h"

class BaseContrato : public BaseBoleto {
 protected:
  void SetUp() override {
    BaseBoleto::SetUp();
    central_.conn().execute(
        "CREATE TABLE contrato (Controle int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY, CodigoRegistro varchar(14), "
        "SMSPlano varchar(3), SMSQtdUtilizada int(11))");
  }
  // A contract of the customer with the payment type `tipo`.
  std::int64_t contrato(const char* valor, const char* proxima, std::int64_t tipo, const std::string& codigo,
                        const char* frequencia = "Mensal", const char* duracao = "Indeterminada",
                        const char* mesAno = nullptr, const char* data = "2025-03-10") {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcontrato (Cliente, Documento, Numero, Data, CodigoRegistro, Frequencia, Duracao, "
                    "MesAno, Valor, Vendedor, TipoPagamento, DataProxRec) VALUES (:pC, 'CTR', :pN, :pD, :pR, :pF, "
                    ":pDu, :pM, :pV, 1, :pT, :pP)",
                    {{"pC", cli_},
                     {"pN", codigo.substr(0, 6)},
                     {"pD", std::string(data)},
                     {"pR", codigo},
                     {"pF", std::string(frequencia)},
                     {"pDu", std::string(duracao)},
                     {"pM", mesAno ? db::Param(std::string(mesAno)) : db::Param(nullptr)},
                     {"pV", dec(valor).sql()},
                     {"pT", tipo},
                     {"pP", std::string(proxima)}})
            .lastInsertId);
  }
  void contadorSMS(const std::string& codigo, int qtd, const char* plano = "POS") {
    central_.conn().execute("INSERT INTO contrato (CodigoRegistro, SMSPlano, SMSQtdUtilizada) VALUES (:pR, :pP, :pQ)",
                            {{"pR", codigo}, {"pP", std::string(plano)}, {"pQ", static_cast<std::int64_t>(qtd)}});
  }
  std::string contador(const std::string& codigo) {
    const auto r = central_.conn().query("SELECT SMSQtdUtilizada FROM contrato WHERE CodigoRegistro = :pR",
                                         {{"pR", codigo}});
    return r.empty() ? "" : r[0]["SMSQtdUtilizada"].asString();
  }
  testing_support::TestDatabase central_;
};
