// The rows of AssessorPublico (nfse/provedores/AssessorPublico.cpp): every operation the
// one SOAP method "Nfse.Execute", numbered, with the user, the password's MD5 digest and
// the flat upper-case message escaped in "Webxml".
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A password that XML escapes, and its digest as the service takes it (MD5, lower case).
constexpr const char* kSenha = "Senha&<9>";
constexpr const char* kDigesto = "46967b51778679b1c2a8fd9dead93fa8";

LinhaProvedor AssessorPublico(std::string nome, std::string operacao, int numero, std::string resposta) {
  LinhaProvedor l;
  l.nome = "AssessorPublico" + std::move(nome);
  l.provedor = "AssessorPublico";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = "nfseaction/ANFSE.Execute";
  l.tipoConteudo = "text/xml";
  l.corpo = "Nfse.Execute";
  l.campo = "Webxml";
  l.raiz = "NFSE";
  l.resposta = "AssessorPublico/" + resposta;
  l.certificadoCliente = false;
  l.usuario = "usuario1";
  l.senha = kSenha;
  l.trechosEnvelope = {"xmlns:nfse=\"nfse\"", "<nfse:Operacao>" + std::to_string(numero) +
                                                  "</nfse:Operacao><nfse:Usuario>usuario1</nfse:Usuario><nfse:Senha>" +
                                                  kDigesto + "</nfse:Senha><nfse:Webxml>"};
  // The service municipality is where the tax falls.
  l.ajustarRps = [](nfse::TNFSe& n) { n.Servico.MunicipioIncidencia = 3501905; };
  return l;
}

LinhaProvedor Lote(std::string nome, std::string resposta) {
  return AssessorPublico(std::move(nome), "EnviarLote", 1, std::move(resposta));
}

const std::vector<LinhaProvedor> kLinhas = {
    // The batch of March 2024 declares March 2024, whatever the day it goes; each note
    // carries the batch's number, the taker's CPF as typed, PIS with its flag and COFINS
    // empty without one, the text escaped once inside the message and once more around it.
    Com(Lote("EnviarLote", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.MunicipioIncidencia = 3501905;
            n.Servico.CodigoMunicipio = "3501905";
            n.Servico.Discriminacao = "Oleo & filtro <5W30>";
            n.Tomador.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
          };
          l.trechos = {"<NFSE><IDENTIFICACAO><MESCOMP>03</MESCOMP><ANOCOMP>2024</ANOCOMP><INSCRICAO>12345</INSCRICAO>"
                       "<VERSAO>1.00</VERSAO></IDENTIFICACAO><NOTAS><NOTA><LOTE>0009</LOTE><SEQUENCIA>7</SEQUENCIA>"
                       "<DATAEMISSAO>05/03/2024</DATAEMISSAO><HORAEMISSAO>10:00:00</HORAEMISSAO><LOCAL>D</LOCAL><SITUACAO",
                       "<RETIDO>N</RETIDO>", "<OBSERVACAO>Oleo &amp; filtro &lt;5W30&gt;</OBSERVACAO>",
                       "<CPFCNPJ>123.456.789-09</CPFCNPJ>", "<DENTROPAIS>S</DENTROPAIS><PIS>6.50</PIS><RETPIS>S</RETPIS><COFINS>0.00</COFINS><INSS>",
                       "</NOTA><NOTA><LOTE>0009</LOTE><SEQUENCIA>8</SEQUENCIA>"};
          l.ausentes = {"<UFFORA>", "<MUNICIPIOFORA>", "<RETCOFINS>", "Senha&"};
          l.trechosEnvelope.push_back("&lt;OBSERVACAO&gt;Oleo &amp;amp; filtro &amp;lt;5W30&amp;gt;&lt;/OBSERVACAO&gt;");
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PROTO-77"}, {"SegredosSalvos", "0"},
                    {std::string("Salvo:") + kDigesto, "0"}};
        }),
    // Tax falling in another municipality: "F" with its state and code.
    Com(Lote("EnviarLoteFora", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.CodigoMunicipio = "3501905";
            n.Servico.MunicipioIncidencia = 3550308;
            n.Servico.UFPrestacao = "SP";
          };
          l.trechos = {"<LOCAL>F</LOCAL><UFFORA>SP</UFFORA><MUNICIPIOFORA>3550308</MUNICIPIOFORA>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PROTO-77"}};
        }),
    // Eleven items are all written.
    Com(Lote("EnviarLoteOnzeItens", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.MunicipioIncidencia = 3501905;
            for (int i = 1; i <= 11; ++i) {
              auto& item = n.Servico.ItemServico.New();
              item.Descricao = "Item " + std::to_string(i);
              item.Quantidade = nfse::D("1");
              item.ValorUnitario = nfse::D("10");
            }
          };
          l.trechos = {"<SERVICO><DESCRICAO>Item 11</DESCRICAO><VALORUNIT>10.00</VALORUNIT><QUANTIDADE>1.0000</QUANTIDADE>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // Each inconsistency an error, one without "ERRO" with an empty text.
    Com(Lote("EnviarLoteInconsistente", "EnviarLoteInconsistente.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Inscricao municipal invalida"}, {"Protocolo", ""}};
        }),
    // An HTML page, an answer cut short or an empty body is an error, never a protocol.
    Com(Lote("EnviarLoteHtml", "Html.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X212"}, {"Protocolo", ""}}; }),
    Com(Lote("EnviarLoteCortada", "Cortada.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Protocolo", ""}}; }),
    Com(Lote("EnviarLoteVazia", "Vazia.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}}; }),
    // Without the web-service user nothing is sent.
    Com(Lote("EnviarLoteSemUsuario", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.usuario.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),

    // The batch's notes by its number, each stored into the note of its RPS (none has its
    // number yet): the competence from MESCOMP and ANOCOMP, the issue from DATA and HORA,
    // the items of the note's own SERVICOS.
    Com(AssessorPublico("ConsultarLote", "ConsultarLote", 3, "ConsultarLote.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NFSE><IDENTIFICACAO><INSCRICAO>12345</INSCRICAO><LOTE>9</LOTE></IDENTIFICACAO></NFSE>"};
          l.lido = {{"Sucesso", "S"},
                    {"Notas", "2"},
                    {"Nota1", "201"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.Competencia", "2024-03-01 00:00:00"},
                    {"Nota1.DataEmissao", "2024-03-05 10:15:30"},
                    {"Nota1.Itens", "1"},
                    {"Nota1.IssRetido", "retido"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Nota1.Prestador", "11222333000181"},
                    {"Nota1.MunicipioTomador", "Amparo/SP"},
                    {"NumeroNota", "201"},
                    {"CodigoVerificacao", "CV201"}};
        }),
    // An answer in ISO-8859-1 read by the charset it declares.
    Com(AssessorPublico("ConsultarLoteLatin1", "ConsultarLote", 3, "ConsultarLoteLatin1.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1.MunicipioTomador", "São Paulo/SP"}}; }),
    // No note: the inconsistency read, then X203.
    Com(AssessorPublico("ConsultarLoteSemNota", "ConsultarLote", 3, "ConsultarLoteSemNota.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Erro1", "Lote em processamento"}, {"Notas", "0"}};
        }),
    // The protocol alone is no answer to a query.
    Com(AssessorPublico("ConsultarLoteSoProtocolo", "ConsultarLote", 3, "EnviarLote.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Notas", "0"}}; }),

    // A note by its number and its batch's.
    Com(AssessorPublico("ConsultarNFSePorNumero", "ConsultarNFSePorNumeroDoLote", 4, "ConsultarNFSePorNumero.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NFSE><IDENTIFICACAO><INSCRICAO>12345</INSCRICAO><LOTE>9</LOTE><SEQUENCIA>201</SEQUENCIA>"
                       "</IDENTIFICACAO></NFSE>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "201"}};
        }),
    // Without the batch's number nothing is sent.
    Com(AssessorPublico("ConsultarNFSePorNumeroSemLote", "ConsultarNFSePorNumero", 4, "ConsultarNFSePorNumero.xml"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X111"}};
        }),

    // The cancellation names the RPS and its batch, with the reason.
    Com(AssessorPublico("Cancelar", "CancelarRpsDoLote", 2, "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NFSE><IDENTIFICACAO><INSCRICAO>12345</INSCRICAO><LOTE>9</LOTE><SEQUENCIA>7</SEQUENCIA>"
                       "<OBSERVACAO>Erro na emissao</OBSERVACAO></IDENTIFICACAO></NFSE>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(AssessorPublico("CancelarRecusado", "CancelarRpsDoLote", 2, "CancelarRecusado.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Nota ja cancelada"}}; }),
    // An answer without "NFSE" confirms nothing.
    Com(AssessorPublico("CancelarSemNFSE", "CancelarRpsDoLote", 2, "CancelarSemNFSE.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X209"}}; }),
    // Without the RPS nothing is sent.
    Com(AssessorPublico("CancelarSemRps", "Cancelar", 2, "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X102"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(AssessorPublico, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
