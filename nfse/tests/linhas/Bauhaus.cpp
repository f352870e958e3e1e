// The rows of Bauhaus (nfse/provedores/Bauhaus.cpp): JSON over REST with the company's
// authorization key as the "Authorization" header; the queries by GET with their number in
// the address.
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A key that JSON and XML escape: found in no saved file in any form.
constexpr const char* kChave = "BH\"&<77>\\chave";

LinhaProvedor Bauhaus(std::string nome, std::string operacao, std::string resposta) {
  LinhaProvedor l;
  l.nome = "Bauhaus" + std::move(nome);
  l.provedor = "Bauhaus";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.tipoConteudo = "application/json";
  l.envelope = Envelope::Json;
  l.resposta = "Bauhaus/" + resposta;
  l.certificadoCliente = false;
  l.autorizacao = l.chaveAutorizacao = kChave;
  return l;
}

LinhaProvedor Consulta(std::string nome, std::string operacao, std::string alvo, std::string resposta) {
  auto l = Bauhaus(std::move(nome), std::move(operacao), std::move(resposta));
  l.metodo = "GET";
  l.alvo = std::move(alvo);
  l.ausentes = {"{", "DadosNota"};  // no body
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The note as one JSON object, its texts escaped once by the JSON writer, numbers as
    // numbers, the items as an array.
    Com(Bauhaus("GerarNfse", "GerarNfse", "GerarNfse.json"),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.OutrasInformacoes = "Oleo \"5W30\" & filtro\\novo";
            n.Prestador.Endereco.CodigoMunicipio = "3501905";
            n.Servico.CodigoTributacaoMunicipio = "1401";
            n.Tomador.IdentificacaoTomador.Tipo = nfse::tpPJforaPais;
            auto& i = n.Servico.ItemServico.New();
            i.Descricao = "Troca de óleo";
            i.Quantidade = nfse::D("2");
            i.ValorUnitario = nfse::D("12.5");
          };
          l.trechos = {"{\"DadosNota\":{\"MunicipioPrestacao\":3501905,\"NaturezaOperacao\":1,\"IssRetido\":\"N\","
                       "\"Observacoes\":\"Oleo \\\"5W30\\\" & filtro\\\\novo\",\"Atividade\":{\"Codigo\":1401,",
                       "\"Tomador\":{\"TipoPessoa\":\"E\",\"NrDocumento\":\"12345678909\"",
                       "\"Rps\":{\"Numero\":7,\"Serie\":0,\"Tipo\":1,\"DataEmissao\":\"\"}",
                       "\"Servicos\":[{\"Unidade\":\"UN\",\"Quantidade\":2.0,\"Descricao\":\"Troca de óleo\",\"ValorUnitario\":12.5}]",
                       "\"ValorPis\":6.5,", "\"Cep\":0}"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "401"}, {"SegredosSalvos", "0"}};
        }),
    // The test environment's answer is no note.
    Com(Bauhaus("GerarNfseAmbienteTeste", "GerarNfse", "GerarNfseTeste.json"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Erro1", "NOTA EMITIDA EM AMBIENTE DE TESTE"}, {"NumeroNota", ""},
                    {"DescSituacao", "ATENÇÃO! AMBIENTE DE TESTE PARA VALIDAÇÃO DE INTEGRAÇÃO."}};
        }),
    // The service's error: the code's three characters from the sixth, its texts joined.
    Com(Bauhaus("GerarNfseErro", "GerarNfse", "Erro.json"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", "123"}, {"Erro1", "Chave de autorização inválida\rtoken recusado"}};
        }),
    // An HTML page and an answer without the note are errors.
    Com(Bauhaus("GerarNfseHtml", "GerarNfse", "Html.json"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}}; }),
    Com(Bauhaus("GerarNfseSemDados", "GerarNfse", "SemDados.json"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"NumeroNota", ""}}; }),
    // Without the authorization key nothing is sent.
    Com(Bauhaus("GerarNfseSemChave", "GerarNfse", "GerarNfse.json"),
        [](LinhaProvedor& l) {
          l.autorizacao = l.chaveAutorizacao = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),

    // The note by its RPS: a GET with the number in the query, no body; the answer stored
    // into the note of that RPS, its items replaced by the answer's, an amount of four decimals.
    Com(Consulta("ConsultarNFSePorRps", "ConsultarNFSePorRps", "/nfse?NumeroRps=7", "ConsultarNFSePorRps.json"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "401"},
                    {"Protocolo", "VAL-401"},
                    {"Link", "https://nfse.bauhaus.example/nota?n=401&c=VAL-401"},
                    {"DescSituacao", "Normal"},
                    {"Data", "2024-03-05 10:45:00"},
                    {"Notas", "1"},
                    {"Nota1", "401"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.Itens", "2"},
                    {"Nota1.IssRetido", "retido"},
                    {"Nota1.Prestador", "11222333000181"},
                    {"Nota1.Competencia", "2024-03-05 00:00:00"},
                    {"SegredosSalvos", "0"}};
        }),
    Com(Consulta("ConsultarNFSePorRpsCancelada", "ConsultarNFSePorRps", "/nfse?NumeroRps=7", "ConsultarNFSePorRpsCancelada.json"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"DescSituacao", "Cancelada"}, {"DataCancelamento", "2024-03-06 00:00:00"}};
        }),
    // The note by its number; an answer the service closes wrongly is repaired.
    Com(Consulta("ConsultarNFSePorNumero", "ConsultarNFSePorNumero", "/nfse?NumeroNfse=201",
                 "ConsultarNFSePorNumeroQuebrada.json"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "402"}, {"Notas", "1"}, {"Nota1", "402"}, {"DescSituacao", "Cancelada"}};
        }),
    Com(Consulta("ConsultarNFSePorNumeroErro", "ConsultarNFSePorNumero", "/nfse?NumeroNfse=201", "Erro.json"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "123"}, {"Notas", "0"}}; }),

    // The cancellation's JSON with its reason; no code goes.
    Com(Bauhaus("Cancelar", "Cancelar", "Cancelar.json"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Valor \"errado\"";
          l.trechos = {"{\"DadosNota\":{\"Numero\":101,\"Cancelamento\":{\"Motivo\":\"Valor \\\"errado\\\"\"},"
                       "\"Prestador\":{\"InscricaoMunicipal\":12345}}}"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}, {"DataCancelamento", "2024-03-06 00:00:00"}};
        }),
    Com(Bauhaus("CancelarSemDados", "Cancelar", "SemDados.json"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X209"}}; }),
    Com(Bauhaus("CancelarSemMotivo", "Cancelar", "Cancelar.json"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X110"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Bauhaus, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
