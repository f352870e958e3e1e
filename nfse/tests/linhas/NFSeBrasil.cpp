// The rows of NFSeBrasil (nfse/provedores/NFSeBrasil.cpp): first-layout lots on RPC-style
// SOAP 1.1 operations with the issuer's user data, no client certificate; the queries send a
// bare number.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// The access key travels in lower case: masked in that form too.
constexpr const char* kChave = "HashDaLoja&77";
constexpr const char* kNs = "http://nfse.nfsebrasil.example/rps.xsd";

LinhaProvedor NFSeBrasil(std::string operacao, std::string rpc, std::string acao, std::string campo) {
  LinhaProvedor l;
  l.nome = "NFSeBrasil" + operacao;
  l.provedor = "NFSeBrasil";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "urn:loterpswsdl#tm_lote_rps_service." + acao;
  l.tipoConteudo = "text/xml";
  l.corpo = "tm_lote_rps_service." + rpc;
  l.campo = std::move(campo);
  l.resposta = "NFSeBrasil/" + operacao + ".xml";
  l.chaveAcesso = kChave;
  l.certificadoCliente = false;
  l.ini = "HomXMLNameSpace=" + std::string(kNs);
  return l;
}

LinhaProvedor Lote() { return NFSeBrasil("EnviarLote", "importarLoteRPS", "importarLoteRPS", "xml"); }

const std::vector<LinhaProvedor> kLinhas = {
    // The lot with its municipality and version, the RPS Id its number, the taker's phone
    // and e-mail directly under Tomador; a protocol of leading zeros kept as it is.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.raiz = "EnviarLoteRpsEnvio";
          l.trechos = {"<EnviarLoteRpsEnvio xmlns:xs=\"http://nfse.nfsebrasil.example/rps.xsd\"><LoteRps codMunicipio=\"3501905\" "
                       "versao=\"1\" Id=\"0009\"><NumeroLote>0009</NumeroLote><Cnpj>11222333000181</Cnpj>",
                       "\"><InfRps Id=\"7\">", "<CodigoCnae/><Discriminacao>",
                       "<Uf>SP</Uf><Cep>68270000</Cep></Endereco><Email/><Telefone/></Tomador>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "000123"}, {"Situacao", "1"}, {"SegredosSalvos", "0"}};
        }),
    // A protocol without digits is none; the first message of a list is its one error.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "NFSeBrasilEnviarLoteRecusado";
          l.resposta = "NFSeBrasil/EnviarLoteRecusado.xml";
          l.raiz = "EnviarLoteRpsEnvio";
          l.lido = {{"Sucesso", "N"}, {"Protocolo", ""}, {"Erros", ""}, {"Erro1", "CNPJ do prestador nao cadastrado"}};
        }),
    // The test send: the RPS alone in the prefixed message element, its notice an alert.
    Com(NFSeBrasil("EnviarLoteTeste", "testarLoteRPSRequest", "testarLoteRPS", "xml"),
        [](LinhaProvedor& l) {
          l.raiz = "EnviarLoteRpsEnvio";
          // Every field the service asks for given, so the writer has no alert of its own.
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.CodigoCnae = "4520-0/01";
            n.Tomador.Endereco.Complemento = "Sala 2";
            n.Tomador.Contato.Email = "joao@example.com";
            n.Tomador.Contato.Telefone = "(19) 3808-1234";
          };
          l.trechos = {"<xs:EnviarLoteRpsEnvio xmlns:xs=\"http://nfse.nfsebrasil.example/rps.xsd\"><Rps ",
                       "<CodigoCnae>4520001</CodigoCnae>",
                       "</Endereco><Email>joao@example.com</Email><Telefone>1938081234</Telefone></Tomador>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "000124"}, {"Alertas", ":Lote de teste valido"}};
        }),
    Com(NFSeBrasil("EnviarLoteSincrono", "", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
    // The bare protocol; the note's amounts with thousands points, its dates day first.
    Com(NFSeBrasil("ConsultarLote", "consultarLoteRPS", "consultarLoteRPS", "protocolo"),
        [](LinhaProvedor& l) {
          l.trechos = {"PROT1"};
          l.lido = {{"Sucesso", "S"},
                    {"Situacao", "4"},
                    {"Notas", "1"},
                    {"Nota1", "801"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.DataEmissao", "2024-03-15 00:00:00"},
                    {"Nota1.Competencia", "2024-03-01 00:00:00"},
                    {"Nota1.ValorServicos", "1234.56"},
                    // The answer declares ISO-8859-1: its letters are read in that charset.
                    {"Discriminacao1", "Troca de óleo & filtro"},
                    {"SegredosSalvos", "0"}};
        }),
    Com(NFSeBrasil("ConsultarNFSePorRps", "consultarRPS", "consultarRPS", "numeroRPS"),
        [](LinhaProvedor& l) {
          l.trechos = {"7"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "801"}, {"CodigoVerificacao", "AB801"}, {"Protocolo", "000123"},
                    {"Nota1", "801"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(NFSeBrasil, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
