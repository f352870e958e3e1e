// The rows of Adm (nfse/provedores/Adm.cpp): ABRASF 2.01 in the service's root from the
// municipality's table, without SOAP action, the company's login and keys in the message.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaiz = "http://nfse.adm.example/ws";
constexpr const char* kCredenciais =
    "<Key>CHAVE-ACESSO-41</Key><Auth>AUTORIZ-42</Auth><RequestId>loja-adm</RequestId>";

LinhaProvedor Adm(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Adm" + operacao;
  l.provedor = "Adm";
  l.versao = "2.01";
  l.operacao = operacao;
  l.acao = "\"\"";  // SOAP 1.1's empty action
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  // Validated by the provider as written, before the credentials go in (the schema has
  // no place for them).
  l.pastaSchemas = "ADM_SISTEMAS";
  l.resposta = "Adm/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kRaiz;
  l.usuario = "loja-adm";
  l.chaveAcesso = "CHAVE-ACESSO-41";
  l.chaveAutorizacao = "AUTORIZ-42";
  return l;
}

// The first credential missing, in the order they are checked, is the one error.
LinhaProvedor SemCredencial(const std::string& nome, std::string usuario, std::string acesso, std::string autoriz,
                            const std::string& erro, const std::string& texto) {
  return Com(Adm("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "AdmSem" + nome;
    l.usuario = std::move(usuario);
    l.chaveAcesso = std::move(acesso);
    l.chaveAutorizacao = std::move(autoriz);
    l.recusado = true;
    l.lido = {{"Erros", erro}, {"Erro1", texto}, {"Sucesso", "N"}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The credentials between the issuer and QuantidadeRps, the reply flag before
    // ListaRps, all of it under the lot's signature.
    Com(Adm("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {std::string("</InscricaoMunicipal>") + kCredenciais + "<QuantidadeRps>",
                       "<Resposta>1</Resposta><ListaRps>", "<Tomador>"};
          l.lido = {{"Protocolo", "ADM-12"}, {"Sucesso", "S"}};
        }),
    // The service text and the login escaped once where they are put into the message.
    Com(Adm("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "AdmEnviarLoteEscapado";
          l.usuario = "loja&adm<1>";
          l.discriminacao = "Oleo & filtro <5W30>";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<RequestId>loja&amp;adm&lt;1&gt;</RequestId>", "<Discriminacao>Oleo &amp; filtro &lt;5W30&gt;</Discriminacao>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    SemCredencial("Usuario", "", "CHAVE-ACESSO-41", "AUTORIZ-42", "X119", "Emitente.WSUser não informado."),
    SemCredencial("ChaveAcesso", "loja-adm", "", "AUTORIZ-42", "X124", "Emitente.WSChaveAcesso não informada."),
    SemCredencial("ChaveAutoriz", "loja-adm", "CHAVE-ACESSO-41", "", "X125", "Emitente.WSChaveAutoriz não informada."),
    Com(Adm("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "AdmSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"},
                    {"Erro1", "O município 3501905 não tem o namespace do serviço: falta a configuração HomNameSpace "
                              "na tabela de municípios."}};
        }),
    // Queries carry the credentials at the end of the issuer's group.
    Com(Adm("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {std::string("</InscricaoMunicipal>") + kCredenciais + "</Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    Com(Adm("ConsultarNFSePorRps", "ConsultarNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {std::string(kCredenciais) + "</Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "402"}, {"Nota1.Rps", "7"}};
        }),
    // The cancellation's credentials right before the municipality's code, signed with it.
    Com(Adm("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.trechos = {std::string(kCredenciais) + "<CodigoMunicipio>3501905</CodigoMunicipio>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Adm, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
