// A sale through NFSeBrasil (on a municipality the table gives it none): the lot sent with
// the company's access key and read back by its query at the next click, the note queried
// by RPS and cancelled by its number. No schema of the service was published.
#include "../VendaProvedor.h"

namespace {

vendas_teste::LinhaVenda Venda() {
  return {
      .nome = "NFSeBrasilOriximina",
      .provedor = "NFSeBrasil",
      .versao = "1.00",
      .municipio = 1505304,
      .tabela = false,
      .envio = "Assincrono",
      .trocas = {{"tm_lote_rps_service.importarLoteRPS", "NFSeBrasil/EnviarLote.xml", "xml"},
                 {"tm_lote_rps_service.consultarLoteRPS", "NFSeBrasil/ConsultarLote.xml", "protocolo"},
                 {"tm_lote_rps_service.consultarRPS", "NFSeBrasil/ConsultarNFSePorRps.xml", "numeroRPS"},
                 {"tm_lote_rps_service.cancelarNFSE", "NFSeBrasil/Cancelar.xml", "numeroNFSE"},
                 // the note read again by its number once cancelled
                 {"tm_lote_rps_service.consultarNFSE", "NFSeBrasil/ConsultarNFSe.xml", "numeroNFSE"}},
      .nota = "801",
      .ini = "HomXMLNameSpace=http://nfse.nfsebrasil.example/rps.xsd",
      .certificadoCliente = false,
      .usuario = "HashDaLoja&77",
  };
}

const vendas_teste::LinhaVenda kVendas[] = {Venda()};
INSTANTIATE_TEST_SUITE_P(NFSeBrasil, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

// The lot's query answers with a numbered note of another RPS: the sale's RPS has no note,
// so nothing is recorded and the lot stays pending.
class VendaLoteSemANota : public VendaPorProvedor {};

vendas_teste::LinhaVenda OutroRps() {
  auto l = Venda();
  l.nome = "NFSeBrasilLoteComNotaDeOutroRps";
  l.trocas[1].resposta = "NFSeBrasil/ConsultarLoteOutroRps.xml";
  return l;
}

TEST_P(VendaLoteSemANota, NaoRegistraNotaSemNumero) {
  const auto numero = venda({"100.00"});
  EXPECT_EQ(emite(numero), vendas::fiscal::Resultado::Parada);
  EXPECT_EQ(emite(numero), vendas::fiscal::Resultado::Parada);
  EXPECT_EQ(daVenda("IFNULL(DocFiscal, 'nenhum')", numero), "nenhum");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo WHERE NumOrigem = :pN", {{"pN", numero}}), "1");
}

const vendas_teste::LinhaVenda kOutroRps[] = {OutroRps()};
INSTANTIATE_TEST_SUITE_P(NFSeBrasil, VendaLoteSemANota, testing::ValuesIn(kOutroRps), vendas_teste::NomeDaVenda);

}  // namespace
