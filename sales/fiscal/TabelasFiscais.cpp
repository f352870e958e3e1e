#include "sales/fiscal/TabelasFiscais.h"

namespace vendas::fiscal {

std::vector<schema::Table> TabelasFiscais() {
  using schema::controle;
  using schema::table;
  std::vector<schema::Column> ssl{{"SSLLib", "varchar(30)"},
                                  {"SSLCryptLib", "varchar(30)"},
                                  {"SSLHttpLib", "varchar(30)"},
                                  {"SSLXmlSignLib", "varchar(30)"},
                                  {"SSLType", "varchar(20)"}};
  std::vector<schema::Column> nfe{controle(), {"Numero", "int(11)"}, {"Ambiente", "varchar(11)"}, {"Emissao", "char(1)"}};
  nfe.insert(nfe.end(), ssl.begin(), ssl.end());
  nfe.push_back({"Edit", "char(1)"});
  return {
      table("tarquivofiscal",
            {controle(),
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"DocFiscal", "varchar(5)"},
             {"NumFiscal", "varchar(15)"},
             {"ArquivoFiscal", "longblob"},
             {"Data", "date"},
             {"Total", "double(10,2)"},
             {"Protocolo", "varchar(255)"}},
            // "Pendente": the NFC-e issued off-line and not yet sent, looked up by their mark.
            {{"Origem", {"DocOrigem", "NumOrigem"}, false},
             {"Fiscal", {"DocFiscal", "NumFiscal"}, false},
             {"Pendente", {"DocFiscal", "Protocolo"}, false}}),
      // Documents cancelled or numbers voided, with the justification given.
      table("tarquivofiscalcanc",
            {controle(),
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"DocFiscal", "varchar(5)"},
             {"NumFiscal", "varchar(15)"},
             {"ArquivoFiscal", "longblob"},
             {"Justificativa", "varchar(255)"},
             {"Data", "date"}},
            {{"Origem", {"DocOrigem", "NumOrigem"}, false}, {"Fiscal", {"DocFiscal", "NumFiscal"}, false}}),
      table("tnfe", nfe),
      // The CSC is sealed with the installation key (a sealed text is longer than the code).
      table("tnfce", {controle(),
                      {"Ambiente", "varchar(11)"},
                      {"Numero", "int(11)"},
                      {"IdCSC", "varchar(6)"},
                      {"CSC", "varchar(255)"},
                      {"Emissao", "char(1)"},
                      {"Edit", "char(1)"}}),
      table("tcontador", {controle(), {"CpfCnpj", "varchar(14)"}, {"Email", "varchar(50)"}, {"Email2", "varchar(50)"}}),
      // A number drawn for a sale's note (model "55" or "65") with the numeric code and the
      // emission moment of its key, and the signed document once it went out: while its
      // outcome is unknown a retry of the same sale sends and records those very bytes;
      // the row goes when the note is recorded.
      table("tnotareservada",
            {controle(),
             {"Modelo", "char(2)"},
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"Numero", "int(11)"},
             {"CodigoNumerico", "int(11)"},
             {"DataEmissao", "datetime"},
             {"XMLEnviado", "longblob"}},
            {{"Venda", {"Modelo", "DocOrigem", "NumOrigem"}, true}, {"NumeroModelo", {"Modelo", "Numero"}, true}}),
  };
}

}  // namespace vendas::fiscal
