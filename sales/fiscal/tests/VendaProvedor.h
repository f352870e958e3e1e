#pragma once
// A sale's service invoice through each municipal provider, end to end: the company sits
// in a municipality the built-in municipality table gives to the provider, the
// installation's municipality file is that table's section (and the provider's shared
// section) with every address sent to the loopback municipality, the installation's
// schema folder holds the provider's published schemas, and the sale is issued through
// "Emitir NFS-e", its note queried by RPS and then cancelled, the municipality answering
// each operation from the provider's fixture files (nfse/tests/respostas/).
//
// A provider adds a file of rows to municipios/:
//
//   const vendas_teste::LinhaVenda kVendas[] = {{
//       .nome = "Xyz", .provedor = "Xyz", .versao = "2.02", .municipio = 1234567,
//       .envio = "Gerar", .schemas = "XYZ/2.02",
//       .trocas = {{"GerarNfseRequest", "Xyz/GerarNfse.xml", "nfseDadosMsg", "XYZ/2.02/nfse.xsd"},
//                  {"ConsultarNfsePorRpsRequest", "Xyz/ConsultarNFSePorRps.xml", "nfseDadosMsg", "XYZ/2.02/nfse.xsd"},
//                  {"CancelarNfseRequest", "Xyz/Cancelar.xml", "nfseDadosMsg", "XYZ/2.02/nfse.xsd"}},
//       .nota = "201"}};
//   INSTANTIATE_TEST_SUITE_P(Xyz, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);
//
// The sale's RPS is number 7 of series "A1", type 1, as the fixtures of the provider table
// answer it; the note the answers give is recorded on the sale and cancelled.
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NFSeBase.h"
#include "nfse/tests/MunicipioLoopback.h"

namespace vendas_teste {

struct Troca {
  std::string pedido;    // the request: its SOAP Body's element (JSON: its message's root), else its SOAP action, else its path
  std::string resposta;  // the answer file, under nfse/tests/respostas
  std::string campo;     // where the request holds its message (MensagemDoPedido)
  std::string schema;    // under nfse/schemas: the message is valid by it ("": not checked)
};

struct LinhaVenda {
  std::string nome;      // the row's test name: letters and digits
  std::string provedor;  // the provider the built-in table gives the municipality
  std::string versao;    // and its version ("" when the table names none)
  int municipio = 0;     // an IBGE code of the built-in table served by the provider
  // False where the table gives the provider no municipality: `municipio` is then a
  // municipality of the table the test gives to the provider and version.
  bool tabela = true;
  // How the sale goes out (tnfse.Envio): "Gerar" one RPS, "Sincrono" a lot answered at
  // once, "Assincrono" a lot whose note is read from its query at the next click.
  std::string envio = "Gerar";
  // How the note is queried after its issue: "RPS" by the sale's RPS, "NFSe" by its number,
  // "Protocolo" by the query of the lot it was sent in.
  std::string consulta = "RPS";
  // Where the cancellation first finds the note (tnfse.ConsultaCancelamento): "RPS",
  // "NFSe" (by its number) or "Protocolo" (the lot's query).
  std::string consultaCancelamento = "RPS";
  // Under nfse/schemas: the folder the installation validates with ("A,B": the files of both).
  std::string schemas;
  // Where the provider looks for its schemas below the version's folder, for the test
  // environment ("Homologacao", "<IBGE code>/Homologacao"; "": the version's folder).
  std::string subpastaSchemas;
  // Each request the municipality takes and its answer; every message the sale sends is
  // valid by its schema.
  std::vector<Troca> trocas;
  std::string nota;                 // the note's number the municipality gives
  std::string params, ini;          // more of the municipality's section: its Params, more lines
  std::string codigoCancelamento = "1";
  bool certificadoCliente = true;   // the service asks for the company's client certificate
  std::string usuario;              // the company's web-service user (tnfse.WebUser), also its keys
  std::string senha;                // and its web-service password (tnfse.WebSenha, sealed)
  std::string codigoTributacaoMunicipio;  // the service's municipal tax code (tnfse.CodigoTributacaoMunicipio)
  // The reason the cancellation is asked for ("": the installation asks none,
  // NFSePerguntaMotivoCancelamento "NAO").
  std::string motivo;
  // False: the service offers no cancellation; the sale's is refused before anything is
  // sent, and the note stays on the sale.
  bool cancelamento = true;
  // The company issues in production (tnfse.Ambiente "PRODUCAO"): a municipality whose
  // service has no homologation address.
  bool producao = false;
  std::string serie = "A1";  // the RPS's series (tnfse.Serie), where the service admits only its own
  std::string inscricaoMunicipal;  // the company's municipal registration (tempresa.IM), when not the test company's
};

std::string NomeDaVenda(const testing::TestParamInfo<LinhaVenda>& linha);
void PrintTo(const LinhaVenda& linha, std::ostream* os);

}  // namespace vendas_teste

class VendaPorProvedor : public BaseNFSe, public testing::WithParamInterface<vendas_teste::LinhaVenda> {
 protected:
  void SetUp() override;
  // The built-in table's section of the row's municipality and of its provider, each
  // address the loopback municipality's.
  std::string secoesDoMunicipio(const std::string& url);
  std::unique_ptr<nfse_teste::MunicipioLoopback> loopback_;
};
