// The rows of ModernizacaoPublica (nfse/provedores/ModernizacaoPublica.cpp): "def:"
// operations without SOAP action or client certificate, its own schema, the RPS's Id with
// its type, the cancellation's reason, the service's "Erro" messages.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor ModernizacaoPublica(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ModernizacaoPublica" + operacao;
  l.provedor = "ModernizacaoPublica";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "\"\"";  // the empty SOAP action
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "Nfsedadosmsg";
  l.raiz = std::move(raiz);
  l.schema = "MODERNIZACAO_PUBLICA/nfse_v202.xsd";
  l.resposta = "ModernizacaoPublica/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.trechosEnvelope = {"xmlns:def=\"http://nfse.modernizacaopublica.com.br\"", "<def:" + soap + "><Nfsecabecmsg>"};
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

LinhaProvedor Erro(std::string nome, std::map<std::string, std::string> lido) {
  return Com(ModernizacaoPublica("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "ModernizacaoPublicaEnviarLote" + nome;
    l.resposta = "ModernizacaoPublica/EnviarLote" + nome + ".xml";
    l.assinados = kLoteAssinado;
    l.lido = std::move(lido);
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The RPS's Id "rps" + number + series + type; the header as 2.02.
    Com(ModernizacaoPublica("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechos = {"<Rps Id=\"rps7A11\">", "<Aliquota>5.00</Aliquota>"};
          l.trechosEnvelope.push_back("&lt;versaoDados&gt;2.02&lt;/versaoDados&gt;");
          l.lido = {{"Protocolo", "MP-7"}, {"Sucesso", "S"}};
        }),
    // The service's errors with their ID, text and solution, in a list or directly under
    // the answer's root.
    Erro("Erro", {{"Sucesso", "N"}, {"Erros", "E515"}, {"Erro1", "Inscricao & CNPJ nao conferem"}, {"Protocolo", ""}}),
    Erro("ErroSemLista", {{"Sucesso", "N"}, {"Erros", "E7"}, {"Erro1", "Lote vazio"}, {"Protocolo", ""}}),
    // The number's leading zeros kept in the Id.
    Com(ModernizacaoPublica("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) { n.IdentificacaoRps.Numero = "007"; };
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<Rps Id=\"rps007A11\"><IdentificacaoRps><Numero>007</Numero>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(ModernizacaoPublica("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    // The cancellation carries its reason, trimmed and escaped once.
    Com(ModernizacaoPublica("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "  Valor & servico errados ";
          l.assinados = {"InfPedidoCancelamento"};
          l.trechos = {"</CodigoCancelamento><MotivoCancelamento>Valor &amp; servico errados</MotivoCancelamento>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // Without a reason nothing is sent.
    Com(ModernizacaoPublica("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ModernizacaoPublicaCancelarSemMotivo";
          l.motivoCancelamento = " ";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X110"}, {"Erro1", "Motivo do Cancelamento não informado."}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ModernizacaoPublica, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
