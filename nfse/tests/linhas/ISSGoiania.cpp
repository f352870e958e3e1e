// The rows of ISSGoiania (nfse/provedores/ISSGoiania.cpp): one NFS-e per call and the
// query by RPS, the signature inside Rps, the addresses named from the city file.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaiz = "https://nfse.goiania.example";

LinhaProvedor ISSGoiania(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSGoiania" + operacao;
  l.provedor = "ISSGoiania";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = std::string(kRaiz) + "/ws/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "ArquivoXML";
  l.raiz = std::move(raiz);
  // The service's own schema is not in the project's reference data: no schema validates.
  l.resposta = "ISSGoiania/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kRaiz;
  l.dados = {"CidadesISSGoiania.txt"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The whole message signed, the signature inside Rps after the declaration and nothing
    // after Rps; the RPS Id "rps" + number + series. The note's addresses are named from
    // the city file by their whole seven-digit code, the state from it when absent.
    Com(ISSGoiania("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"<Rps Id=\"rps7A1\">", "</InfDeclaracaoPrestacaoServico><Signature",
                       "</Signature></Rps></GerarNfseEnvio>", "<DataEmissao>2024-03-05T10:00:00</DataEmissao>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "901"}, {"Notas", "1"}, {"Nota1.Rps", "7"},
                    {"Nota1.MunicipioPrestador", "Goiânia/GO"}, {"Nota1.MunicipioTomador", "Aparecida de Goiânia/GO"}};
        }),
    Com(ISSGoiania("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSGoianiaGerarNfseEscapada";
          l.discriminacao = "Oleo & filtro <5W30>";
          l.assinados = {""};
          l.trechos = {"<Discriminacao>Oleo &amp; filtro &lt;5W30&gt;</Discriminacao>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // Without the city file beside the program the names stay empty.
    Com(ISSGoiania("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSGoianiaGerarNfseSemArquivoDeCidades";
          l.dados.clear();
          l.assinados = {""};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1.MunicipioTomador", "/"}};
        }),
    Com(ISSGoiania("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSGoianiaGerarNfseSemLista";
          l.resposta = "ISSGoiania/GerarNfseSemLista.xml";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    // A cancelled note: the cancellation's time, the emission date kept apart.
    Com(ISSGoiania("ConsultarNFSePorRps", "ConsultarNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "902"}, {"DescSituacao", "Nota Cancelada"},
                    {"DataCancelamento", "2024-03-06 08:00:00"}, {"Notas", "1"}};
        }),
    // The service has no lots nor cancellation.
    Com(ISSGoiania("EnviarLote", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
    Com(ISSGoiania("Cancelar", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
    Com(ISSGoiania("GerarNfse", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "ISSGoianiaSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSGoiania, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
