// Sales through first-layout providers the table gives no municipality (SilTecnologia,
// geNFe, GovBR, Lexsom, ISSSJP and SpeedGov), each in a municipality the test gives it:
// the lot sent and read back at the next click, the note queried by RPS and cancelled, every
// message valid by the schema the provider's rows validate it with; and SilTecnologia 2.03,
// one RPS issued at once.
#include "../VendaProvedor.h"

namespace {

const std::string kBHISS = "BHISS/nfse.xsd", kArquivos = "FISSLEX/nfse.xsd", kLexsom = "LEXSOM/NFSE.xsd";

vendas_teste::LinhaVenda Venda(std::string provedor, std::string schemas, std::vector<vendas_teste::Troca> trocas) {
  vendas_teste::LinhaVenda v;
  v.nome = provedor + "Oriximina";
  v.provedor = std::move(provedor);
  v.versao = "1.00";
  v.municipio = 1505304;
  v.tabela = false;
  v.envio = "Assincrono";
  v.schemas = std::move(schemas);
  v.trocas = std::move(trocas);
  v.nota = "201";
  return v;
}

vendas_teste::LinhaVenda Com(vendas_teste::LinhaVenda v, std::string ini, bool certificado) {
  v.ini = std::move(ini);
  v.certificadoCliente = certificado;
  return v;
}

const vendas_teste::LinhaVenda kVendas[] = {
    Com(Venda("SilTecnologia", "BHISS",
              {{"recepcionarLoteRps", "SilTecnologia/EnviarLote.xml", "xml", kBHISS},
               {"consultarLoteRps", "SilTecnologia/ConsultarLote.xml", "xml", kBHISS},
               {"consultarNFSePorRPS", "SilTecnologia/ConsultarNFSePorRps.xml", "xml", kBHISS},
               {"cancelarNfse", "SilTecnologia/Cancelar.xml", "xml", kBHISS},
               {"consultarNfse", "SilTecnologia/ConsultarNFSePorNumero.xml", "xml", kBHISS}}),
        "", false),
    Com(Venda("geNFe", "FISSLEX",
              {{"RecepcionarLoteRPSRequest", "geNFe/EnviarLote.xml", "inputXML", kArquivos},
               // The signed queries are validated before they are signed.
               {"ConsultarLoteRpsRequest", "geNFe/ConsultarLote.xml", "inputXML", ""},
               {"ConsultarNfseRpsRequest", "geNFe/ConsultarNFSePorRps.xml", "inputXML", ""},
               {"CancelarNfseRequest", "geNFe/Cancelar.xml", "inputXML", kArquivos},
               {"ConsultarNfseRequest", "geNFe/ConsultarNFSePorNumero.xml", "inputXML", kArquivos}}),
        "", false),
    Com(Venda("GovBR", "FISSLEX",
              {{"RecepcionarLoteRps", "GovBR/EnviarLote.xml", "xmlEnvio", kArquivos},
               {"ConsultarLoteRps", "GovBR/ConsultarLote.xml", "xmlEnvio", kArquivos},
               {"ConsultarNfsePorRps", "GovBR/ConsultarNFSePorRps.xml", "xmlEnvio", kArquivos},
               {"CancelarNfse", "GovBR/Cancelar.xml", "xmlEnvio", kArquivos},
               {"ConsultarNfse", "GovBR/ConsultarNFSePorNumero.xml", "xmlEnvio", kArquivos}}),
        "", false),
    Com(Venda("Lexsom", "LEXSOM",
              {{"RecebeLoteRPS", "Lexsom/EnviarLote.xml", "xml", kLexsom},
               {"ConsultarLoteRPS", "Lexsom/ConsultarLote.xml", "xml", kLexsom},
               {"ConsultarNFSEPorRPS", "Lexsom/ConsultarNFSePorRps.xml", "xml", kLexsom},
               {"CancelamentoNFSE", "Lexsom/Cancelar.xml", "xml", kLexsom},
               {"ConsultaNFSE", "Lexsom/ConsultarNFSePorNumero.xml", "xml", kLexsom}}),
        "", false),
    Com(Venda("ISSSJP", "GINFES_SJP",
              {{"nfse_RecepcionarLoteRpsV3", "ISSSJP/EnviarLote.xml", "arg1",
                "GINFES_SJP/servico_enviar_lote_rps_envio_v03.xsd"},
               {"nfse_ConsultarLoteRpsV3", "ISSSJP/ConsultarLote.xml", "arg1",
                "GINFES_SJP/servico_consultar_lote_rps_envio_v03.xsd"},
               {"nfse_ConsultarNfsePorRpsV3", "ISSSJP/ConsultarNFSePorRps.xml", "arg1",
                "GINFES_SJP/servico_consultar_nfse_rps_envio_v03.xsd"},
               {"nfse_CancelarNfseV3", "ISSSJP/Cancelar.xml", "arg1", "GINFES_SJP/servico_cancelar_nfse_envio_v03.xsd"},
               {"nfse_ConsultarNfseV3", "ISSSJP/ConsultarNFSePorNumero.xml", "arg1",
                "GINFES_SJP/servico_consultar_nfse_envio_v03.xsd"}}),
        "", true),
    // 2.03: one RPS issued at once, every message valid by the ABRASF 2.03 schema.
    [] {
      const std::string abrasf = "abrasf/v2.03/nfse_v2.0.3.xsd";
      auto v = Com(Venda("SilTecnologia", "abrasf/v2.03",
                         {{"gerarNfse", "SilTecnologia203/GerarNfse.xml", "xml", abrasf},
                          // The query goes signed: the service validates it without its signature.
                          {"consultarNfsePorRps", "SilTecnologia203/ConsultarNFSePorRps.xml", "xml", ""},
                          {"cancelarNfse", "SilTecnologia203/Cancelar.xml", "xml", abrasf}}),
                   "", false);
      v.nome = "SilTecnologia203Oriximina";
      v.versao = "2.03";
      v.envio = "Gerar";
      v.nota = "101";
      return v;
    }(),
    // SpeedGov publishes no schema: its messages go unvalidated.
    Com(Venda("SpeedGov", "",
              {{"RecepcionarLoteRps", "SpeedGov/EnviarLote.xml", "parameters", ""},
               {"ConsultarLoteRps", "SpeedGov/ConsultarLote.xml", "parameters", ""},
               {"ConsultarNfsePorRps", "SpeedGov/ConsultarNFSePorRps.xml", "parameters", ""},
               {"CancelarNfse", "SpeedGov/Cancelar.xml", "parameters", ""},
               {"ConsultarNfse", "SpeedGov/ConsultarNFSePorNumero.xml", "parameters", ""}}),
        "HomXMLNameSpace=http://speedgov.example/nfse", false),
};
INSTANTIATE_TEST_SUITE_P(SilTecnologia, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
