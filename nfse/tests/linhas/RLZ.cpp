// The rows of RLZ (nfse/provedores/RLZ.cpp): its own "nota" layout, posted escaped in
// "params" of RPC-style SOAP 1.1 operations with the company's access key.
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// An access key that XML escapes: found in no saved file in any form.
constexpr const char* kChave = "CH&<77>";

LinhaProvedor RLZ(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "RLZ" + operacao;
  l.provedor = "RLZ";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "urn:server.issqn#" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "params";
  l.raiz = std::move(raiz);
  l.resposta = "RLZ/" + operacao + ".xml";
  l.chaveAcesso = kChave;
  // One service item, its description on two lines.
  l.ajustarRps = [](nfse::TNFSe& n) {
    auto& i = n.Servico.ItemServico.New();
    i.Quantidade = nfse::D("1");
    i.Descricao = "Troca de oleo\r\ne filtro";
    i.ValorUnitario = i.ValorTotal = nfse::D("1000");
    i.ItemListaServico = "1401";
    n.Vencimento = {{2024, 4, 5}, {}};
    n.Tomador.Contato.Telefone = "(19) 3808-1234";
  };
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The bare note with its key escaped once, no invoice or quote, the line break of a
    // description as "|", the taker's phone as digits; the issued note stored in the note
    // just sent.
    Com(RLZ("GerarNfse", "gravaNotaXML", "nota"),
        [](LinhaProvedor& l) {
          l.trechos = {"<nota><cpfcnpj>11222333000181</cpfcnpj><inscricao>12345</inscricao><chave>CH&amp;&lt;77&gt;</chave>",
                       "<data>2024-03-05</data><modelo>Eletronica</modelo><serie>A1</serie><vencimento>2024-04-05</vencimento>"
                       "<pis>6.50</pis>",
                       "<situacao>Emitida</situacao><optante>Nao</optante>",
                       "<atividade>Troca de oleo|e filtro</atividade>", "<codigoservico>1401</codigoservico>",
                       "<fone>1938081234</fone>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"Protocolo", "G201"}, {"CodigoVerificacao", "CV201"},
                    {"Link", "https://nfse.rlz.example/nota?n=201&c=CV201"}, {"Notas", "1"}, {"Nota1", "201"},
                    {"SegredosSalvos", "0"}};
        }),
    Com(RLZ("GerarNfse", "gravaNotaXML", "nota"),
        [](LinhaProvedor& l) {
          l.nome = "RLZGerarNfseRecusado";
          l.resposta = "RLZ/GerarNfseRecusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "12"}, {"Erro1", "Chave de acesso invalida"}, {"NumeroNota", ""}};
        }),
    // A month's notes: the year and the month without a leading zero.
    Com(RLZ("ConsultarNFSeDoMes", "listarNotasXML", "notas"),
        [](LinhaProvedor& l) {
          l.trechos = {"<notas><ano>2024</ano><mes>3</mes><cpfcnpj>11222333000181</cpfcnpj><inscricao>12345</inscricao>"
                       "<chave>CH&amp;&lt;77&gt;</chave></notas>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "201"}, {"Discriminacao1", ""}, {"SegredosSalvos", "0"}};
        }),
    // No notes but an error entry: that error, no X203.
    Com(RLZ("ConsultarNFSeDoMes", "listarNotasXML", "notas"),
        [](LinhaProvedor& l) {
          l.nome = "RLZConsultarNFSeDoMesVazio";
          l.resposta = "RLZ/ConsultarNFSeDoMesVazio.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "7"}, {"Notas", "0"}};
        }),
    // Without the month nothing is sent.
    Com(RLZ("ConsultarNFSePorNumero", "listarNotasXML", "notas"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X115"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(RLZ, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
