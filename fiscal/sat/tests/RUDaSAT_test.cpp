// The SAT component against the device library played by SATFalso.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <condition_variable>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "fiscal/sat/tests/SATTeste.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/testing/time_factor.h"
#include "platform/testing/caminhos.h"

using namespace fiscal::sat;
using sat_teste::SATTeste;
namespace fs = std::filesystem;

namespace {

bool Contem(const std::string& s, const std::string& p) { return s.find(p) != std::string::npos; }

// Runs f and returns the text of its exception, or an empty string when nothing is thrown. Only
// types derived from std::exception are caught.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Wraps a CF-e in the batch form that the schema describes. What comes before "<CFe" is cut off,
// because a second XML declaration inside the document would not be well formed. Without that tag,
// substr throws std::out_of_range.
std::string Envelope(const std::string& cfe) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envCFe versao=\"0.07\"><tpAmb>2</tpAmb><idLote>1</idLote>"
         "<cUF>35</cUF><LoteCFe>" + cfe.substr(cfe.find("<CFe")) +
         "</LoteCFe><nSeg>1</nSeg><dhEnvio>20240305143510</dhEnvio><nserieSAT>000123456</nserieSAT></envCFe>";
}

// The device's work on a cancellation: the request completed into the cancellation CF-e.
std::string CancelamentoDoDispositivo(const std::string& d) {
  // Starts from the request, so chCanc and the other data sent by the component survive, and then
  // adds what the device supplies. The ID contains 000124, in step with nCFe.
  fiscal::cfe::canc::TCFeCanc c;
  c.SetXMLString(d);
  c.infCFe.versao = cfe_teste::Dec("0.07");
  c.infCFe.ID = "35240311222333000181590001234560001241234568";
  c.infCFe.dhEmi = {{2024, 3, 5}, {15, 0, 0}};
  c.ide.nCFe = 124;
  c.Emit.CNPJ = "11222333000181";
  c.vCFe = cfe_teste::Dec("91.8");
  return c.GerarXML(false);
}

}  // namespace

TEST(SATResposta, CamposDaResposta) {
  // The third field is an error code only when it has exactly four digits, spaces aside. Otherwise
  // it is the message and the later fields move up one place: in "1|6000|12345|m|2|s" the message
  // is "12345", "m" gives SEFAZ code 0 and "2" becomes the SEFAZ message. With three fields or
  // fewer the whole line is the message.
  struct Caso {
    const char* linha;
    int sessao, codigo, erro;
    const char* mensagem;
    int sefaz;
    const char* mensagemSefaz;
    std::size_t campos;
  } casos[] = {
      {"123456|6000|0000|message|0000||X|Y", 123456, 6000, 0, "message", 0, "", 8},
      {"123456|6000|1999|message|12|sefaz", 123456, 6000, 1999, "message", 12, "sefaz", 6},
      {"123456|6000|text|100|text2", 123456, 6000, 0, "text", 100, "text2", 5},
      {"123456|6000|text", 123456, 6000, 0, "123456|6000|text", 0, "", 3},
      {"sem separador", 0, 0, 0, "sem separador", 0, "", 1},
      {"1|6000| 1234 |m|2|s", 1, 6000, 1234, "m", 2, "s", 6},
      {"1|6000|12345|m|2|s", 1, 6000, 0, "12345", 0, "2", 6},
      {"1|6000|12a4|m|2|s", 1, 6000, 0, "12a4", 0, "2", 6},
  };
  for (const auto& k : casos) {
    TRUDaSATResposta r;
    r.setRetornoStr(k.linha);
    EXPECT_EQ(r.numeroSessao, k.sessao) << k.linha;
    EXPECT_EQ(r.codigoDeRetorno, k.codigo) << k.linha;
    EXPECT_EQ(r.codigoDeErro, k.erro) << k.linha;
    EXPECT_EQ(r.mensagemRetorno, k.mensagem) << k.linha;
    EXPECT_EQ(r.codigoSEFAZ, k.sefaz) << k.linha;
    EXPECT_EQ(r.mensagemSEFAZ, k.mensagemSefaz) << k.linha;
    EXPECT_EQ(r.RetornoLst.size(), k.campos) << k.linha;
  }
}

TEST(SATStatus, ConversoresDeTexto) {
  bool ok = false;
  EXPECT_EQ(StrToNivelBateria(ok, "medio"), batMEDIO);
  EXPECT_TRUE(ok);
  // An unknown word still gives a usable level, batALTO, and only ok tells that it was not
  // recognised.
  EXPECT_EQ(StrToNivelBateria(ok, "cheio"), batALTO);
  EXPECT_FALSE(ok);
  // The state may come as a number or as a name, in either case of letters. Anything outside the
  // known values becomes opDESCONHECIDO instead of an error.
  struct Caso {
    const char* texto;
    TRUDaSATEstadoOperacao estado;
  } casos[] = {{"2", opBLOQUEIO_CONTRIBUINTE}, {"bloqueio_sefaz", opBLOQUEIO_SEFAZ}, {"0", opDESBLOQUEADO},
               {"DESBLOQUEADO", opDESBLOQUEADO}, {"ALGUMA_COISA", opDESCONHECIDO}, {"7", opDESCONHECIDO}};
  for (const auto& k : casos) EXPECT_EQ(StrToEstadoOperacao(ok, k.texto), k.estado) << k.texto;
  TRUDaSATConfig cfg;
  cfg.PaginaDeCodigo = 1252;
  // Switching UTF-8 off must leave a page that is not UTF-8, here 1252, as it was.
  cfg.setEhUTF8(false);
  EXPECT_EQ(cfg.PaginaDeCodigo, 1252);
}

TEST(SATPastas, CalcPath) {
  TRUDaSAT sat;
  sat.ConfigArquivos.setPastaCFeVenda("/base/");
  const rtl::DateTime dia{{2024, 3, 5}, {10, 0, 0}};
  sat.ConfigArquivos.setSepararPorMes(true);
  EXPECT_EQ(sat.ConfigArquivos.CalcPath("", "", dia), "/base/202403/");
  // With the year on, the month loses its year prefix and each level gets its own folder:
  // "202403/" becomes "2024/03/", and the day adds "05/".
  sat.ConfigArquivos.SepararPorAno = true;
  sat.ConfigArquivos.setSepararPorDia(true);
  EXPECT_EQ(sat.ConfigArquivos.CalcPath("", "", dia), "/base/2024/03/05/");
  // The day depends on the month, so switching the month off switches the day off too.
  sat.ConfigArquivos.setSepararPorMes(false);
  EXPECT_FALSE(sat.ConfigArquivos.SepararPorDia());
  sat.ConfigArquivos.SepararPorAno = false;
  sat.ConfigArquivos.SepararPorCNPJ = true;
  sat.ConfigArquivos.SepararPorModelo = true;
  // Only the digits of the CNPJ go into the path, ahead of the model folder. The folder passed to
  // CalcPath replaces the configured base.
  sat.Config.emit_CNPJ = "11.222.333/0001-81";
  EXPECT_EQ(sat.ConfigArquivos.CalcPath("/outra", "", dia), "/outra/11222333000181/CFe/");
  // A name that ends in a separator is a folder and gets the default file name SAT.DLL.
  sat.setNomeDLL("/opt/sat/");
  EXPECT_EQ(sat.NomeDLL(), "/opt/sat/SAT.DLL");
}

TEST(SATBiblioteca, CarregaSoPeloCaminhoEChecksumConfirmados) {
  // Each row gets past the checks that stopped the rows before it: a bare file name, a full path
  // with no file, a file without a checksum, a wrong checksum, and last a confirmed library that
  // lacks a required function. The order of the checks can be read from these rows.
  struct Caso {
    std::string caminho;
    std::string checksum;
    const char* erro;
  } casos[] = {
      {"libsat_falso.so", fiscal::sat::SHA256Arquivo(sat_teste::BibliotecaFalsa()), "caminho completo"},
      {"/nao/existe/SAT.so", "ab", "Arquivo não encontrado: /nao/existe/SAT.so"},
      {sat_teste::BibliotecaFalsa(), "", "checksum confirmado"},
      {sat_teste::BibliotecaFalsa(), std::string(64, '0'), "não confere"},
      {sat_teste::BibliotecaFalsa("_sem_venda"), fiscal::sat::SHA256Arquivo(sat_teste::BibliotecaFalsa("_sem_venda")),
       "Erro ao carregar a função: EnviarDadosVenda na Biblioteca: "},
  };
  for (const auto& k : casos) {
    TRUDaSAT sat;
    sat.setModelo(satDinamico_stdcall);
    EXPECT_EQ(sat.ModeloStr(), "Emulador_SAT_Dinamico");
    sat.setNomeDLL(k.caminho);
    sat.ChecksumDLL = k.checksum;
    EXPECT_TRUE(Contem(Mensagem([&] { sat.Inicializar(); }), k.erro)) << k.caminho;
    // A failed start must leave the component uninitialised, whichever check refused it.
    EXPECT_FALSE(sat.Inicializado());
  }
}

TEST(SATBiblioteca, SemConsultarUltimaSessaoFiscal) {
  // This library lacks just one function, which is optional when loading. Its absence is reported
  // only when the function is called, and the other commands work.
  SATTeste t(sat_teste::BibliotecaFalsa("_sem_ultima"));
  t.sat.Inicializar();
  const std::string r = t.sat.ConsultarSAT();
  EXPECT_EQ(r, std::to_string(t.sat.numeroSessao()) + "|08000|SAT em operação.|||");
  EXPECT_EQ(Mensagem([&] { t.sat.ConsultarUltimaSessaoFiscal(); }),
            std::string("Erro ao carregar a função: ConsultarUltimaSessaoFiscal na Biblioteca: ") +
                sat_teste::BibliotecaFalsa("_sem_ultima"));
  // The failed call must also release the component, or each later command would find it busy.
  EXPECT_FALSE(t.sat.AguardandoResposta());
  t.sat.DesInicializar();
  t.sat.Inicializar();  // loaded afresh
  // The 08000 of the earlier query is gone: a new start does not keep the last answer.
  EXPECT_EQ(t.sat.Resposta.codigoDeRetorno, 0);
}

TEST(SATVenda, VendaCompletaGravaOCFeAssinado) {
  SATTeste t;
  t.sat.ConfigArquivos.SalvarCFe = true;
  t.sat.ConfigArquivos.SalvarEnvio = true;
  t.sat.ConfigArquivos.setSepararPorMes(true);
  t.sat.Inicializar();
  t.Vender(2);
  const std::string r = t.sat.EnviarDadosVenda();
  EXPECT_EQ(t.sat.Resposta.codigoDeRetorno, 6000) << r;
  EXPECT_EQ(t.sat.Resposta.numeroSessao, t.sat.numeroSessao());
  EXPECT_EQ(t.sat.CFe.infCFe.ID, "35240311222333000181590001234560001231234567");
  ASSERT_EQ(t.sat.CFe.Det.size(), 2u);
  // The month folder comes from the separation set above, and the name is "AD" followed by the 44
  // digits of the ID.
  const std::string arq = (t.dir.path() / "Vendas" / "202403" / ("AD" + t.sat.CFe.infCFe.ID + ".xml")).string();
  ASSERT_TRUE(fs::exists(arq)) << t.log;
  // The file must be the text the device returned, byte for byte, since writing the XML anew could
  // invalidate its signature.
  EXPECT_EQ(testing_support::readFile(arq), t.sat.CFe.XMLOriginal());
  std::string erros;
  EXPECT_TRUE(fiscal::ValidarXMLComSchema(Envelope(t.sat.CFe.XMLOriginal()),
                                          testing_support::CaminhoFonte("fiscal/schemas/cfe-sat/v0.07/CfeRecepcao_0007.xsd"), erros))
      << erros;
  EXPECT_TRUE(Contem(t.sat.CFe.XMLOriginal(), "<SignatureValue>"));
  // What the device got: the sale form in UTF-8 with its declaration and the activation code.
  ASSERT_FALSE(t.dispositivo.chamadas.empty());
  const std::string chamada = t.dispositivo.chamadas.back();
  EXPECT_EQ(chamada.rfind("EnviarDadosVenda|12345678|<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.07\">", 0), 0u) << chamada;
  // The pending journal exists only while the result of a sale is open, so it is gone once the
  // CF-e is saved.
  EXPECT_FALSE(fs::exists(t.sat.ArqPendente));
  EXPECT_FALSE(Contem(t.log, "12345678")) << "activation code in the log";
}

TEST(SATVenda, RespostaQueNaoE6000NaoEmiteNada) {
  SATTeste t;
  // A code the device does not accept, so it refuses the sale with 6001 and the exception carries
  // that code.
  t.sat.OnGetcodigoDeAtivacao = [](std::string& c) { c = "00000000"; };
  t.sat.Inicializar();
  t.Vender();
  try {
    t.sat.EnviarDadosVenda();
    FAIL() << "issued";
  } catch (const ERUDaSATNaoEmitido& e) {
    EXPECT_EQ(e.codigoDeRetorno, 6001);
    EXPECT_TRUE(Contem(e.what(), "Código de ativação inválido")) << e.what();
  }
  // A refusal leaves the model without an ID, so the same sale can be sent again, as happens
  // below.
  EXPECT_TRUE(t.sat.CFe.infCFe.ID.empty());
  EXPECT_EQ(t.dispositivo.vendasEmitidas, 0);
  // The device busy with another job: not issued either, with its code and message.
  t.sat.OnGetcodigoDeAtivacao = [](std::string& c) { c = "12345678"; };
  t.dispositivo.modo = "ocupado";
  try {
    t.sat.EnviarDadosVenda();
    FAIL() << "issued";
  } catch (const ERUDaSATNaoEmitido& e) {
    EXPECT_EQ(e.codigoDeRetorno, 6098);
    EXPECT_EQ(t.sat.Resposta.codigoDeErro, 1098);
    EXPECT_TRUE(Contem(e.what(), "SAT em processamento")) << e.what();
  }
  // Both refusals are definite answers, so no journal stays behind to be asked about at the next
  // start.
  EXPECT_FALSE(fs::exists(t.sat.ArqPendente));
  // Sale data made only of spaces counts as missing.
  EXPECT_EQ(Mensagem([&] { t.sat.EnviarDadosVenda("   "); }), "Parâmetro: \"dadosVenda\" não informado");
}

// A 6000 answer whose CF-e cannot be read, and an answer cut after its session, tell
// nothing of what the device did: neither issued nor refused. The sale data stays in the
// model, the pending journal stays, and the next start asks the device for the session:
// it takes the CF-e when the device's memory holds it whole (the answer was damaged on
// its way), and keeps the journal while the device gives the same answer again.
TEST(SATVenda, RespostaIlegivelDeixaOResultadoDesconhecidoEAPendencia) {
  for (const char* modo : {"semDocumento", "base64Invalido", "naoXml", "xmlCortado", "cortada"}) {
    // True means that the device's memory holds the damaged answer as well; false means that only
    // the answer on its way was damaged.
    for (const bool memoriaDeformada : {true, false}) {
      SCOPED_TRACE(std::string(modo) + (memoriaDeformada ? " (na memória também)" : " (no caminho)"));
      SATTeste t;
      t.sat.ConfigArquivos.SalvarCFe = true;
      t.sat.Inicializar();
      t.Vender(2);
      t.dispositivo.deformar = modo;
      t.dispositivo.deformarNaMemoria = memoriaDeformada;
      EXPECT_THROW(t.sat.EnviarDadosVenda(), ERUDaSATResultadoDesconhecido);
      EXPECT_EQ(t.dispositivo.vendasEmitidas, 1);
      EXPECT_TRUE(t.sat.CFe.infCFe.ID.empty());
      EXPECT_EQ(t.sat.CFe.Det.size(), 2u) << "the sale data was replaced";
      EXPECT_TRUE(fs::exists(t.sat.ArqPendente));
      EXPECT_FALSE(fs::exists(t.dir.path() / "Vendas"));

      // The damage is switched off before the restart, so what the device answers next depends
      // only on what its memory kept.
      t.dispositivo.deformar.clear();
      t.sat.DesInicializar();
      t.sat.Inicializar();
      EXPECT_EQ(t.sat.CFeRecuperado(), !memoriaDeformada);
      EXPECT_EQ(fs::exists(t.sat.ArqPendente), memoriaDeformada);
      // With a damaged memory the model of the new start stays empty, number 0; with a whole one
      // it holds the recovered CF-e, number 123. In neither case is the sale issued a second time.
      EXPECT_EQ(t.sat.CFe.ide.nCFe, memoriaDeformada ? 0 : 123);
      EXPECT_EQ(t.dispositivo.vendasEmitidas, 1);
    }
  }
}

// The same for a cancellation: a 7000 answer without a readable cancellation CF-e keeps
// the request in the model and the journal on disk.
TEST(SATCancelamento, RespostaIlegivelDeixaOResultadoDesconhecidoEAPendencia) {
  for (const char* modo : {"semDocumento", "base64Invalido", "naoXml", "xmlCortado", "cortada"}) {
    SCOPED_TRACE(modo);
    SATTeste t;
    t.dispositivo.CompletarCancelamento = CancelamentoDoDispositivo;
    t.sat.ConfigArquivos.SalvarCFeCanc = true;
    t.sat.Inicializar();
    t.Vender();
    t.sat.EnviarDadosVenda();
    // Set only after the sale, which must succeed first because the cancellation refers to its ID.
    t.dispositivo.deformar = modo;
    t.dispositivo.deformarNaMemoria = true;
    EXPECT_THROW(t.sat.CancelarUltimaVenda(), ERUDaSATResultadoDesconhecido);
    EXPECT_TRUE(t.sat.CFeCanc.infCFe.ID.empty());
    // The request is still in the model: chCanc names the sale with its "CFe" prefix, while the
    // cancellation has no ID of its own.
    EXPECT_EQ(t.sat.CFeCanc.infCFe.chCanc, "CFe" + t.sat.CFe.infCFe.ID);
    EXPECT_TRUE(fs::exists(t.sat.ArqPendente));
    EXPECT_FALSE(fs::exists(t.dir.path() / "Cancelamentos"));
  }
}

TEST(SATResposta, SoELegivelALinhaComSessaoCodigoEMensagem) {
  // An answer is legible when session and code are both numeric and a third field follows.
  // "123456|06000" lacks the third field, and "12a456" and "6000x" are not numbers.
  const std::pair<const char*, bool> casos[] = {
      {"123456|06000|0000|Emitido||", true}, {"123456|11003|Sessão não existe|||", true},
      {"123456|", false},                     {"123456", false},
      {"", false},                            {"123456|06000", false},
      {"12a456|06000|0000|x||", false},       {"123456|6000x|0000|x||", false},
  };
  for (const auto& [linha, legivel] : casos) {
    TRUDaSATResposta r;
    r.setRetornoStr(linha);
    EXPECT_EQ(r.Legivel(), legivel) << linha;
  }
}

TEST(SATSessao, RespostaDeOutraSessaoNuncaEAceita) {
  SATTeste t;
  t.sat.Inicializar();
  // The first answer carries another session: the component asks for its own session.
  t.dispositivo.modo = "outraSessao";
  t.Vender();
  std::vector<int> sorteadas;
  // The handler only records n and leaves it unchanged, so the component goes on with the number
  // it drew.
  t.sat.OnGetNumeroSessao = [&](int& n) { sorteadas.push_back(n); };
  const std::string r = t.sat.EnviarDadosVenda();
  t.sat.OnGetNumeroSessao = nullptr;
  EXPECT_EQ(t.sat.CFe.ide.nCFe, 123);
  EXPECT_TRUE(Contem(t.log, "recuperada com sucesso")) << t.log;
  EXPECT_EQ(t.dispositivo.vendasEmitidas, 1);
  TRUDaSATResposta recebida;
  recebida.setRetornoStr(r);
  EXPECT_EQ(recebida.codigoDeRetorno, 6000);
  // Two numbers are drawn, but the answer handed back carries the first. The query's own number
  // must not reach the caller as if it were the sale's.
  ASSERT_EQ(sorteadas.size(), 2u);  // the sale's and the query's
  EXPECT_EQ(recebida.numeroSessao, sorteadas[0]) << "the caller gets the sale's own answer";
  EXPECT_EQ(t.dispositivo.chamadas.back().rfind("ConsultarNumeroSessao|12345678|", 0), 0u);

  // Every answer foreign: the command fails after its attempts.
  t.dispositivo.modo = "outraSessaoSempre";
  t.Vender();
  EXPECT_TRUE(Contem(Mensagem([&] { t.sat.EnviarDadosVenda(); }), "diferente da enviada")) << t.log;
  // Giving up must also free the component for the next command.
  EXPECT_FALSE(t.sat.AguardandoResposta());

  // Only when the check is switched off is a foreign answer taken, and logged.
  t.dispositivo.modo = "outraSessao";
  t.dispositivo.respostasOutraSessao = 1;
  t.sat.ValidarNumeroSessaoResposta = false;
  // Emptied so that the error line found below can only come from this query.
  t.log.clear();
  t.sat.ConsultarSAT();
  EXPECT_TRUE(Contem(t.log, "ERRO: Sessao retornada pelo SAT [")) << t.log;
}

TEST(SATSessao, RespostaPerdidaPerguntaAoDispositivoAntesDeRepetir) {
  SATTeste t;
  t.sat.Inicializar();
  // The device issues the sale but its answer is lost. The component asks for the session instead
  // of sending the sale again, so vendasEmitidas stays at 1.
  t.dispositivo.modo = "semResposta";
  t.Vender();
  t.sat.EnviarDadosVenda();
  EXPECT_EQ(t.sat.Resposta.codigoDeRetorno, 6000);
  EXPECT_EQ(t.sat.CFe.ide.nCFe, 123);
  EXPECT_EQ(t.dispositivo.vendasEmitidas, 1);

  // A query the device answers with 11003 for the session asked: nothing was issued.
  t.dispositivo.CompletarVenda = nullptr;
  t.dispositivo.modo = "semResposta";
  t.Vender();
  EXPECT_TRUE(Contem(Mensagem([&] { t.sat.EnviarDadosVenda(); }), "SAT nao respondeu a sessao")) << t.log;
  EXPECT_EQ(t.dispositivo.vendasEmitidas, 1);
}

TEST(SATTempoLimite, ChamadaQueNaoVoltaTemResultadoConsultadoPelaSessao) {
  using namespace std::chrono_literals;
  SATTeste t;
  // Stretched by the time factor of the test run, so a slow machine does not exceed the limit by
  // itself.
  t.sat.TempoLimiteDispositivo = testing_support::scaled(1500ms);
  // The limit as the messages give it (1500 ms; whole seconds in s when stretched).
  const auto ms = t.sat.TempoLimiteDispositivo.count();
  // Milliseconds are kept unless the limit is a whole number of seconds: 1500 gives " em 1500 ms",
  // while a limit stretched to 3000 gives " em 3 s".
  const std::string emLimite = " em " + (ms % 1000 ? std::to_string(ms) + " ms" : std::to_string(ms / 1000) + " s");
  t.sat.Inicializar();
  // The CF-e signed beforehand, so the device's own work stays well inside the limit.
  t.Vender();
  t.dispositivo.cfePronto = sat_teste::CompletarEAssinar(t.sat.CFe.GerarXML(true));

  // The device issues the sale and its answer never comes: the session is asked for and
  // its CF-e taken, so the sale is not issued again.
  t.dispositivo.travar = {"EnviarDadosVenda"};
  t.Vender();
  t.sat.EnviarDadosVenda();
  // The session left in Resposta is the sale's, and the last call to the device must have asked
  // for that same number.
  const int sessao = t.sat.Resposta.numeroSessao;
  EXPECT_EQ(t.sat.Resposta.codigoDeRetorno, 6000);
  EXPECT_EQ(t.sat.CFe.ide.nCFe, 123);
  EXPECT_EQ(t.dispositivo.vendasEmitidas, 1);
  EXPECT_FALSE(fs::exists(t.sat.ArqPendente));
  EXPECT_EQ(t.dispositivo.chamadas.back(), "ConsultarNumeroSessao|12345678|" + std::to_string(sessao));
  EXPECT_TRUE(Contem(t.log, "O SAT não respondeu à sessão " + std::to_string(sessao) + emLimite)) << t.log;
  EXPECT_FALSE(t.sat.AguardandoResposta());

  // The query hangs too: a clear failure, the component free for the next command, and
  // the pending sale kept for the next start, which takes its CF-e.
  t.dispositivo.travar = {"EnviarDadosVenda", "ConsultarNumeroSessao", "ConsultarStatusOperacional"};
  t.Vender();
  // Stays empty if no exception comes, and then the comparison with the full message fails.
  std::string erro;
  try {
    t.sat.EnviarDadosVenda();
  } catch (const ERUDaSATSemResposta& e) {
    erro = e.what();
  }
  // The journal begins with the session number, which must be the one named in the error message.
  std::ifstream pendente(t.sat.ArqPendente);
  int sessaoPendente = 0;
  pendente >> sessaoPendente;
  EXPECT_GT(sessaoPendente, 0);
  EXPECT_EQ(erro, "O SAT não respondeu à sessão " + std::to_string(sessaoPendente) +
                      emLimite + ": resultado desconhecido");
  // The device issued this second sale too, although the caller was told that the result is
  // unknown. That is why the journal has to stay.
  EXPECT_EQ(t.dispositivo.vendasEmitidas, 2);
  EXPECT_FALSE(t.sat.AguardandoResposta());
  EXPECT_EQ(Mensagem([&] { t.sat.ConsultarStatusOperacional(); }).find("O SAT não respondeu"), 0u);
  // A function that does not hang still answers while the calls before it are stuck in the
  // library.
  EXPECT_TRUE(Contem(t.sat.ConsultarSAT(), "|08000|"));
  t.sat.DesInicializar();  // the library stays loaded while calls hang inside it
  t.dispositivo.Soltar();
  t.dispositivo.travar.clear();
  // Empties the model, so that the ID found after the start can only come from the recovery.
  t.sat.InicializaCFe();
  t.sat.Inicializar();
  EXPECT_TRUE(t.sat.CFeRecuperado());
  EXPECT_EQ(t.sat.Resposta.numeroSessao, sessaoPendente);
  EXPECT_FALSE(t.sat.CFe.infCFe.ID.empty());
  EXPECT_FALSE(fs::exists(t.sat.ArqPendente));
  EXPECT_EQ(t.dispositivo.vendasEmitidas, 2);
}

TEST(SATSessao, UltimaSessaoFiscalAceitaQualquerSessao) {
  SATTeste t;
  t.sat.Inicializar();
  t.Vender();
  t.sat.EnviarDadosVenda();
  const std::string id = t.sat.CFe.infCFe.ID;
  // Emptied so that the ID compared below must come from the answer of the query.
  t.sat.InicializaCFe();
  t.log.clear();
  t.sat.ConsultarUltimaSessaoFiscal();
  // The answer carries the session of the old sale. For this command the difference is expected,
  // so the component must not go on to ask for its own session, which the log would show.
  EXPECT_NE(t.sat.Resposta.numeroSessao, t.sat.numeroSessao());
  EXPECT_EQ(t.sat.Resposta.codigoDeRetorno, 6000);
  EXPECT_EQ(t.sat.CFe.infCFe.ID, id);
  EXPECT_FALSE(Contem(t.log, "Consultando Sessao")) << t.log;
}

TEST(SATSessao, NumerosNaoSeRepetemEntreReinicios) {
  TSessoesRecentes a;
  testing_support::TempDir dir;
  const std::string arq = (dir.path() / "s.txt").string();
  a.Carregar(arq);
  std::set<int> vistos;
  for (int i = 0; i < 300; ++i) {
    const int n = a.Gerar();
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 999999);
    EXPECT_TRUE(vistos.insert(n).second);
  }
  // A second object on the same file stands for the next start. Its numbers go into the same set,
  // where insert reports a repeat, so it must know from the file what the first one used.
  TSessoesRecentes b;
  b.Carregar(arq);
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(vistos.insert(b.Gerar()).second);
}

TEST(SATConcorrencia, SegundoComandoEncontraOSATOcupado) {
  SATTeste t;
  t.sat.Inicializar();
  std::mutex m;
  std::condition_variable cv;
  // Both flags are shared between the threads and are read and written only while m is held.
  bool dentro = false, liberar = false;
  t.dispositivo.Durante = [&](const char* f) {
    // Only the status query is held back; other functions return at once and could not block the
    // test.
    if (std::string(f) != "ConsultarStatusOperacional") return;
    std::unique_lock l(m);
    dentro = true;
    cv.notify_all();
    cv.wait(l, [&] { return liberar; });
  };
  std::string primeira;
  std::thread a([&] { primeira = t.sat.ConsultarStatusOperacional(); });
  {
    std::unique_lock l(m);
    // Waits until the first command is inside the device. Without this the second command could
    // arrive first and the test would depend on timing.
    cv.wait(l, [&] { return dentro; });
  }
  const int sessaoA = t.sat.numeroSessao();
  const std::string erro = Mensagem([&] { t.sat.ConsultarSAT(); });
  EXPECT_EQ(erro, "SAT ocupado!\r\nAguardando resposta da sessão " + std::to_string(sessaoA));
  t.Vender();
  // A sale and a cancellation are refused with the same text, which names the session that holds
  // the component.
  EXPECT_EQ(Mensagem([&] { t.sat.EnviarDadosVenda(); }), erro);
  EXPECT_EQ(Mensagem([&] { t.sat.CancelarUltimaVenda(); }), erro);
  {
    std::lock_guard l(m);
    liberar = true;
  }
  cv.notify_all();
  // primeira is written by the other thread, so it is read only after join.
  a.join();
  TRUDaSATResposta r;
  r.setRetornoStr(primeira);
  EXPECT_EQ(r.numeroSessao, sessaoA);
  EXPECT_EQ(r.codigoDeRetorno, 10000);
  EXPECT_EQ(t.sat.Status.NSERIE, "000123456");
}

TEST(SATStatus, StatusCom27E28Campos) {
  // The 28th field is LISTA_FINAL. One component serves the three rows, so the last one also shows
  // that "000123" from the row before is cleared when the answer has 27 fields.
  struct Caso {
    int campos;
    const char* estado;
    TRUDaSATEstadoOperacao esperado;
    const char* listaFinal;
  } casos[] = {{27, "2", opBLOQUEIO_CONTRIBUINTE, ""},
               {28, "bloqueio_sefaz", opBLOQUEIO_SEFAZ, "000123"},
               {27, "PALAVRA_NOVA", opDESCONHECIDO, ""}};
  SATTeste t;
  t.sat.Inicializar();
  for (const auto& k : casos) {
    t.dispositivo.camposStatus = k.campos;
    t.dispositivo.estadoOperacao = k.estado;
    t.sat.ConsultarStatusOperacional();
    EXPECT_EQ(t.sat.Resposta.RetornoLst.size(), static_cast<std::size_t>(k.campos));
    EXPECT_EQ(t.sat.Status.ESTADO_OPERACAO, k.esperado) << k.estado;
    EXPECT_EQ(t.sat.Status.LISTA_FINAL, k.listaFinal);
    EXPECT_EQ(t.sat.Status.DH_CFe, (rtl::DateTime{{2024, 3, 5}, {14, 30, 0}}));
    EXPECT_EQ(t.sat.Status.CERT_VENCIMENTO, (rtl::DateTime{{2030, 1, 1}, {0, 0, 0}}));
    EXPECT_EQ(t.sat.Status.NIVEL_BATERIA, batMEDIO);
    EXPECT_EQ(t.sat.Rede.lanIP, "192.168.0.10");
  }
  // With 0 no minimum is asked for and the device's version comes back; a minimum above 0.07
  // raises an error.
  EXPECT_DOUBLE_EQ(t.sat.VerificarVersaoSAT(0), 0.07);
  EXPECT_EQ(Mensagem([&] { t.sat.VerificarVersaoSAT(0.08); }), "VerificarVersaoSAT: SAT não suporta a versão [0.08]");
}

TEST(SATCancelamento, CancelaAUltimaVendaEGravaOCFeDeCancelamento) {
  SATTeste t;
  t.dispositivo.CompletarCancelamento = CancelamentoDoDispositivo;
  t.sat.ConfigArquivos.SalvarCFeCanc = true;
  t.sat.Inicializar();
  t.Vender();
  t.sat.EnviarDadosVenda();
  t.sat.CancelarUltimaVenda();
  const std::string chamada = t.dispositivo.chamadas.back();
  // The key goes as an argument of its own with the "CFe" prefix, and the request XML that follows
  // repeats it in chCanc.
  EXPECT_EQ(chamada.rfind("CancelarUltimaVenda|12345678|CFe" + t.sat.CFe.infCFe.ID + "|<?xml", 0), 0u) << chamada;
  EXPECT_TRUE(Contem(chamada, "<infCFe chCanc=\"CFe" + t.sat.CFe.infCFe.ID + "\"><ide><CNPJ>16716114000172</CNPJ>"));
  EXPECT_EQ(t.sat.CFeCanc.ide.nCFe, 124);
  EXPECT_TRUE(fs::exists(t.dir.path() / "Cancelamentos" / ("ADC" + t.sat.CFeCanc.infCFe.ID + ".xml")));

  t.dispositivo.CompletarCancelamento = nullptr;  // the device refuses (time expired)
  try {
    t.sat.CancelarUltimaVenda();
    FAIL();
  } catch (const ERUDaSATNaoEmitido& e) {
    EXPECT_EQ(e.codigoDeRetorno, 7007);
  }
}

TEST(SATComandos, ArgumentosChegamAoDispositivoESegredosNaoVaoAoLog) {
  SATTeste t;
  t.sat.ArqLOG = (t.dir.path() / "sat.log").string();
  // The handler is removed so that the log goes to ArqLOG, which is searched for secrets at the
  // end.
  t.sat.OnGravarLog = nullptr;
  t.sat.Inicializar();
  // With an empty first argument the current activation code is used, and the new code goes to the
  // device twice, the second time as its confirmation.
  t.sat.TrocarCodigoDeAtivacao("", 1, "87654321");
  EXPECT_EQ(t.dispositivo.chamadas.back(), "TrocarCodigoDeAtivacao|12345678|1|87654321|87654321");
  t.sat.AtivarSAT(1, "11.222.333/0001-81", 35);
  EXPECT_EQ(t.dispositivo.chamadas.back(), "AtivarSAT|1|12345678|11222333000181|35");
  TRede rede;
  rede.tipoInter = infWIFI;
  rede.SSID = "loja";
  rede.codigo = "senhaDoWifi";
  rede.proxy = 1;
  rede.proxy_senha = "senhaDoProxy";
  // The passwords of the network and of the proxy must reach the device in full; only the log
  // hides them.
  t.sat.ConfigurarInterfaceDeRede(rede.GetXMLString());
  EXPECT_TRUE(Contem(t.dispositivo.chamadas.back(), "<codigo>senhaDoWifi</codigo>"));
  std::vector<std::string> linhas;
  // The same log goes to three targets. The list gets the lines without their ends, while the
  // stream and the file get the bytes as decoded, with "\r\n".
  t.sat.ExtrairLogs(linhas);
  EXPECT_EQ(linhas, (std::vector<std::string>{"linha 1", "linha 2"}));
  std::ostringstream bytes;
  t.sat.ExtrairLogs(bytes);
  EXPECT_EQ(bytes.str(), "linha 1\r\nlinha 2\r\n");
  t.sat.ExtrairLogs((t.dir.path() / "log-sat.txt").string());
  EXPECT_EQ(testing_support::readFile((t.dir.path() / "log-sat.txt").string()), "linha 1\r\nlinha 2\r\n");
  EXPECT_EQ(Mensagem([&] { t.sat.ExtrairLogs(std::string()); }), "Nome para Arquivo de Log não especificado");
  // Another answer leaves the stream as it was.
  t.dispositivo.modo = "ocupado";
  std::ostringstream nada;
  t.sat.ExtrairLogs(nada);
  EXPECT_EQ(nada.str(), "");
  t.dispositivo.modo = "normal";
  // A log that is not Base64 is the component's own error, and the stream stays as it was.
  t.sat.OnExtrairLogs = [&](std::string& r) {
    // Carries the session in use, so the answer passes the session check and only the Base64 text
    // is at fault.
    r = std::to_string(t.sat.numeroSessao()) + "|15000|Transferência completa|||@@ não é base64 @@";
  };
  std::ostringstream ilegivel;
  EXPECT_THROW(t.sat.ExtrairLogs(ilegivel), ERUDaSATErro);
  EXPECT_EQ(ilegivel.str(), "");
  t.sat.OnExtrairLogs = nullptr;
  const std::string log = testing_support::readFile(t.sat.ArqLOG);
  for (const char* segredo : {"12345678", "87654321", "senhaDoWifi", "senhaDoProxy"})
    EXPECT_FALSE(Contem(log, segredo)) << segredo << "\n" << log;
  // Codes are replaced in the logged call, while harmless arguments such as the option 1 stay
  // readable.
  EXPECT_TRUE(Contem(log, "TrocarCodigoDeAtivacao(********, 1, ******** )")) << log;
}

TEST(SATLote, LoteGravaComNomesSeguros) {
  SATTeste t;
  fiscal::cfe::TCFe a, b;
  cfe_teste::PreencherVenda(a);
  cfe_teste::CompletarComoDispositivo(a);
  cfe_teste::PreencherVenda(b);
  cfe_teste::CompletarComoDispositivo(b, 124);
  // This ID would lead out of the folder if it were used as a file name unchanged.
  b.infCFe.ID = "../../../../tmp/fora";
  auto corpo = [](fiscal::cfe::TCFe& c) {
    const std::string x = c.GerarXML(false);
    return x.substr(x.find("<CFe"));
  };
  const std::string arq = (t.dir.path() / "lote.xml").string();
  testing_support::writeFile(arq, "<envCFe><LoteCFe>" + corpo(a) + corpo(b) + "</LoteCFe></envCFe>");
  ASSERT_TRUE(t.sat.LerLoteCFe(arq, true));
  ASSERT_EQ(t.sat.LoteCFe.size(), 2u);
  EXPECT_EQ(t.sat.LoteCFe[1]->ide.nCFe, 124);
  // A file written outside Vendas would not show up in this walk, so the count of 2 is what proves
  // that both were saved inside it.
  std::size_t gravados = 0;
  for (const auto& e : fs::recursive_directory_iterator(t.dir.path() / "Vendas")) {
    if (!e.is_regular_file()) continue;
    ++gravados;
    EXPECT_EQ(fs::weakly_canonical(e.path()).string().rfind(fs::weakly_canonical(t.dir.path() / "Vendas").string(), 0), 0u);
  }
  EXPECT_EQ(gravados, 2u);
  testing_support::writeFile(arq, "<outro/>");
  // A file that is not a batch gives false and also empties the batch read before it.
  EXPECT_FALSE(t.sat.LerLoteCFe(arq, false));
  EXPECT_TRUE(t.sat.LoteCFe.empty());
}

TEST(SATPendente, VendaInterrompidaERecuperadaNoProximoInicio) {
  // Lives longer than both components, so the device's memory, the journal and the sales folder
  // survive the first one as they would survive a process.
  testing_support::TempDir estado;
  const std::string memoria = (estado.path() / "dispositivo.txt").string();
  const std::string pendente = (estado.path() / "pendente.txt").string();
  const std::string vendas = (estado.path() / "Vendas").string();
  {
    SATTeste t;
    t.dispositivo.arquivoEstado = memoria;
    t.sat.ArqPendente = pendente;
    t.sat.ConfigArquivos.SalvarCFe = true;
    t.sat.ConfigArquivos.setPastaCFeVenda(vendas);
    t.sat.Inicializar();
    t.Vender();
    // The process dies after the device answered and before the CF-e is saved.
    t.sat.OnGravarLog = [](const std::string& l, bool&) {
      // _exit ends the child without running destructors, as a crash would, so nothing gets the
      // chance to tidy the journal.
      if (l.find("Resposta:") != std::string::npos && l.find("|06000|") != std::string::npos) _exit(0);
    };
    // The child works on a copy of the memory, so the parent sees what happened only through the
    // files and the exit status.
    const pid_t filho = fork();
    if (filho == 0) {
      t.sat.EnviarDadosVenda();
      _exit(3);
    }
    int status = 0;
    waitpid(filho, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 means that the child stopped at the chosen log line; 3 would mean that the sale ran
    // to its end without passing it.
    ASSERT_EQ(WEXITSTATUS(status), 0);
  }
  ASSERT_TRUE(fs::exists(pendente));
  ASSERT_FALSE(fs::exists(vendas));
  SATTeste t;
  t.dispositivo.arquivoEstado = memoria;
  t.sat.ArqPendente = pendente;
  t.sat.ConfigArquivos.SalvarCFe = true;
  t.sat.ConfigArquivos.setPastaCFeVenda(vendas);
  // The start finds the journal, asks the device for its session and completes what was
  // interrupted, including the saved file.
  t.sat.Inicializar();
  EXPECT_TRUE(t.sat.CFeRecuperado());
  EXPECT_EQ(t.sat.CFe.ide.nCFe, 123);
  EXPECT_FALSE(fs::exists(pendente));
  EXPECT_TRUE(fs::exists(fs::path(vendas) / ("AD" + t.sat.CFe.infCFe.ID + ".xml")));
  // The device issued one sale, in the interrupted process; none since.
  EXPECT_EQ(t.dispositivo.vendasEmitidas, 0);
  std::size_t linhas = 0;
  std::string l;
  for (std::ifstream f(memoria); std::getline(f, l);) ++linhas;
  EXPECT_EQ(linhas, 1u);
}

TEST(SATImpressao, EntregaAoExtratoOuRecusa) {
  // Records each request to print, so the test can compare which form was asked for and in which
  // order.
  struct Gravador : TRUDaSATExtratoClass {
    std::vector<std::string> impressos;
    void ImprimirExtrato(fiscal::cfe::TCFe& c) override { impressos.push_back("completo " + c.infCFe.ID); }
    void ImprimirExtratoResumido(fiscal::cfe::TCFe& c) override { impressos.push_back("resumido " + c.infCFe.ID); }
    void ImprimirExtratoCancelamento(fiscal::cfe::TCFe&, fiscal::cfe::canc::TCFeCanc&) override {
      impressos.push_back("cancelamento");
    }
  } extrato;
  TRUDaSAT sat;
  // The missing printer is reported first; only when one is set does the component look for a
  // loaded CF-e.
  EXPECT_EQ(Mensagem([&] { sat.ImprimirExtrato(); }), "Nenhum componente \"RUDaSATExtrato\" associado");
  sat.Extrato = &extrato;
  EXPECT_EQ(Mensagem([&] { sat.ImprimirExtratoResumido(); }), "Nenhum CFe carregado na memória");
  EXPECT_EQ(Mensagem([&] { sat.ImprimirExtratoCancelamento(); }), "Nenhum CFeCanc ou CFe carregado na memória");
  // An ID is enough for the CF-e to count as loaded. The cancellation extract also accepts it,
  // although CFeCanc is empty.
  sat.CFe.infCFe.ID = "1";
  sat.ImprimirExtrato();
  sat.ImprimirExtratoCancelamento();
  EXPECT_EQ(extrato.impressos, (std::vector<std::string>{"completo 1", "cancelamento"}));
  EXPECT_EQ(Mensagem([&] { sat.EnviarEmail("a@b.c", "CF-e"); }), "Componente RUDaMail não associado");
  EXPECT_EQ(Mensagem([&] { sat.Inicializar(); }), "Modelo de SAT não definido");
  EXPECT_EQ(Mensagem([&] { sat.ConsultarSAT(); }), "RUDaSAT não foi inicializado corretamente");
  // The MF-e model is refused at once when no Integrador is set, not later at the start.
  EXPECT_EQ(Mensagem([&] { sat.setModelo(mfe_Integrador_XML); }), "Componente RUDaIntegrador não atribuido a RUDaSAT");
}

TEST(SATOutros, TesteFimAFimValidacaoECorreio) {
  SATTeste t;
  t.sat.Inicializar();
  t.Vender();
  t.sat.TesteFimAFim(t.sat.CFe.GerarXML(true));
  EXPECT_EQ(t.sat.Resposta.codigoDeRetorno, 9000);
  // The CF-e of the end-to-end test is loaded into the model like that of a sale.
  EXPECT_EQ(t.sat.CFe.ide.nCFe, 123);

  std::string msg;
  EXPECT_EQ(Mensagem([&] { t.sat.ValidarDadosVenda("<CFe/>", msg); }), "Config.ArqSchema não informado");
  t.sat.Config.ArqSchema = testing_support::CaminhoFonte("fiscal/schemas/cfe-sat/v0.07/CfeRecepcao_0007.xsd");
  // An invalid document gives false and an explanation in msg, whereas a missing schema path is an
  // exception.
  EXPECT_FALSE(t.sat.ValidarDadosVenda("<envCFe/>", msg));
  EXPECT_FALSE(msg.empty());

  // Stands in for the mail component and keeps what it is given. Attachments arrive as content and
  // name and are stored the other way round, so first is the name and second the content.
  struct Correio : fiscal::TRUDaMail {
    std::vector<std::pair<std::string, std::string>> anexos;
    std::vector<std::string> para;
    bool enviado = false;
    void Clear() override { anexos.clear(); }
    void AddAddress(const std::string& e, const std::string&) override { para.push_back(e); }
    void AddCC(const std::string&, const std::string&) override {}
    void AddBCC(const std::string&) override {}
    void AddReplyTo(const std::string&, const std::string&) override {}
    void ClearAttachments() override { anexos.clear(); }
    void AddAttachmentData(const std::string& d, const std::string& n) override { anexos.emplace_back(n, d); }
    void AddAttachment(const std::string&, const std::string&) override {}
    void Send(bool) override { enviado = true; }
  } correio;
  t.sat.setMAIL(&correio);
  t.sat.EnviarEmail("cliente@exemplo.com.br", "Seu CF-e");
  EXPECT_TRUE(correio.enviado);
  ASSERT_EQ(correio.anexos.size(), 1u);
  EXPECT_EQ(correio.anexos[0].first, "AD" + t.sat.CFe.infCFe.ID + ".xml");
  // The attachment must be the signed text as received, for the same reason as the saved file.
  EXPECT_EQ(correio.anexos[0].second, t.sat.CFe.XMLOriginal());
}
