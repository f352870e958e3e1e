/*
 * Reads a receivable with its customer, agreement and issued slip into one plain struct, then
 * turns that struct into a title of the slip component. Reading touches only the database and
 * building touches only the component, so one DadosTitulo can serve several uses. What varies
 * between the uses is looked up in a constant table by the Finalidade value; the remaining fields
 * are set alike for all of them.
 */
#include "finance/boletos/TituloReceber.h"

#include <stdexcept>

#include "boleto/RUDaBoleto.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace boletos {

using namespace boleto;

namespace {

// What each use of the title sets, where the uses differ; everything else is the same.
struct Regra {
  bool seuNumero;          // `SeuNumero` = the receivable's number
  bool processamentoHoje;  // `DataProcessamento` the clock's date (else `Emissao`)
  bool moraCodigoEMulta;   // `CodigoMora` "1", `MultaValorFixo` false, `DataMulta` due + 1
  int moraDias;            // `DataMoraJuros` = due + this
  bool limitePorOrigem;    // "CRR" due + D - 1, others due + 90 (else always due + D - 1)
  int protesto;            // 0 never, 1 always due + D, 2 all but "CRR"
  bool historicoLimpo;     // the history without accents nor brackets (else as stored)
  bool pix;                // the issued slip's PIX code
  bool email;              // the customer's valid e-mail
};
// Indexed by the numeric value of Finalidade, so the rows must stay in the enum's order and a new
// use needs its row at the same position.
constexpr Regra kRegras[] = {
    /* Emissao    */ {true, false, true, 1, true, 2, true, true, false},
    /* Exportacao */ {false, true, false, 0, false, 1, false, true, false},
    /* Remessa    */ {false, true, false, 0, false, 1, true, false, false},
    /* Reenvio    */ {true, true, true, 1, false, 0, true, true, true},
};

}  // namespace

DadosTitulo LeDadosTitulo(db::Connection& c, std::int64_t receber) {
  // The column may be absent from the database; the NULL alias in the query keeps the field
  // readable by name either way.
  const bool recorrente = schema::columnExists(c, "tcontasr", "Recorrente");
  // The left joins keep the row when the customer, agreement or bank is missing, leaving those
  // columns null; only a missing receivable gives an empty result.
  const auto r = c.query(
      std::string("SELECT r.Controle, r.Documento, r.Numero, r.DocOrigem, r.NumParcela, r.QtdParcela, r.NossoNumero, "
                  "r.Historico, r.Vencimento, r.Emissao, r.Total, r.Cliente, r.ConvenioBancario, r.RegistroIncerto, ") +
          (recorrente ? "r.Recorrente" : "NULL AS Recorrente") +
          ", cl.Nome, cl.CpfCnpj, cl.Endereco, cl.Numero AS NumeroEnd, cl.Complemento, cl.Bairro, cl.Cidade, "
          "cl.Estado, cl.Cep, cl.Pessoa, cl.Email, cl.Email2, cl.Celular, cl.Celular2, cb.Carteira, "
          "cb.FormaRegistrar, cb.Multa, cb.Juros, cb.DiasProtesto, b.NOME AS NomeBanco FROM tcontasr r LEFT JOIN "
          "tcli cl ON cl.Controle = r.Cliente LEFT JOIN tconveniobancario cb ON cb.Controle = r.ConvenioBancario "
          "LEFT JOIN tbancos b ON b.CODIGO = cb.Banco WHERE r.Controle = :pC",
      {{"pC", receber}});
  if (r.empty()) throw std::runtime_error("Conta a Receber não encontrada no lancamento.");
  const auto& l = r[0];
  const auto s = [&](const char* n) { return l[n].asString(); };
  DadosTitulo d;
  d.controle = receber;
  d.documento = s("Documento");
  d.numero = s("Numero");
  d.docOrigem = s("DocOrigem");
  d.numParcela = s("NumParcela");
  d.qtdParcela = s("QtdParcela");
  d.nossoNumero = s("NossoNumero");
  d.historico = s("Historico");
  d.recorrente = s("Recorrente");
  d.vencimento = l["Vencimento"].asDate();
  d.emissao = l["Emissao"].asDate();
  d.total = l["Total"].asDecimal();
  d.cliente = l["Cliente"].asInt(0);
  d.convenio = l["ConvenioBancario"].asInt(0);
  // Any non-null value raises the flag; the content itself is not looked at.
  d.registroIncerto = !l["RegistroIncerto"].isNull();
  d.nome = s("Nome");
  d.cpfCnpj = s("CpfCnpj");
  d.endereco = s("Endereco");
  d.numeroEnd = s("NumeroEnd");
  d.complemento = s("Complemento");
  d.bairro = s("Bairro");
  d.cidade = s("Cidade");
  d.estado = s("Estado");
  d.cep = s("Cep");
  d.pessoa = s("Pessoa");
  d.email = s("Email");
  d.email2 = s("Email2");
  d.celular = s("Celular");
  d.celular2 = s("Celular2");
  d.carteira = s("Carteira");
  d.formaRegistrar = s("FormaRegistrar");
  d.multa = l["Multa"].asDecimal();
  d.juros = l["Juros"].asDecimal();
  d.diasProtesto = static_cast<int>(l["DiasProtesto"].asInt(0));
  d.nomeBanco = s("NomeBanco");
  // The slip is matched by document and number, not by the receivable's key. If several records
  // match, the one with the lowest Controle wins; if none does, `boleto` stays 0 and `pix` empty.
  const auto b = c.query("SELECT Controle, Pix FROM tboleto WHERE DocOrigem = :pD AND NumOrigem = :pN ORDER BY "
                         "Controle LIMIT 1",
                         {{"pD", d.documento}, {"pN", d.numero}});
  if (!b.empty()) {
    d.boleto = b[0]["Controle"].asInt();
    d.pix = b[0]["Pix"].asString();
  }
  return d;
}

// The returned reference points into the component's list. `ocorrencia` is used only for
// Finalidade::Remessa; the other uses register the title whatever is passed.
TRUDaTitulo& AcrescentaTitulo(TRUDaBoleto& b, const DadosTitulo& d, Finalidade finalidade, const rtl::Date& agora,
                              TRUDaTipoOcorrencia ocorrencia) {
  const Regra& g = kRegras[static_cast<int>(finalidade)];
  const int D = d.diasProtesto;
  const bool crr = d.docOrigem == "CRR";
  TRUDaTitulo& t = b.CriarTituloNaLista();
  t.SetVencimento(d.vencimento);
  t.DataDocumento = d.emissao;
  // Number 1234, installment 2 of 5, gives "1234 2-5".
  t.NumeroDocumento = d.numero + " " + d.numParcela + "-" + d.qtdParcela;
  if (g.seuNumero) t.SeuNumero = d.numero;
  t.EspecieDoc = "DM";
  t.Aceite = TRUDaAceiteTitulo::atNao;
  t.DataProcessamento = g.processamentoHoje ? agora : d.emissao;
  t.SetCarteira(d.carteira);
  t.SetNossoNumero(d.nossoNumero);
  t.SetValorDocumento(d.total);
  TRUDaSacado& s = t.Sacado();
  s.NomeSacado = d.nome;
  s.CNPJCPF = d.cpfCnpj;
  s.Logradouro = d.endereco;
  s.Numero = d.numeroEnd;
  s.Complemento = d.complemento;
  s.Bairro = d.bairro;
  s.Cidade = d.cidade;
  s.UF = d.estado;
  s.CEP = d.cep;
  // Anything other than "J" or "F", an empty value included, becomes pOutras.
  s.Pessoa = d.pessoa == "J" ? TRUDaPessoa::pJuridica : d.pessoa == "F" ? TRUDaPessoa::pFisica : TRUDaPessoa::pOutras;
  if (g.email && lib::ValidaEmail(d.email)) s.Email = d.email;
  t.SetLocalPagamento("Pagar preferêncialmente nas agências do " + d.nomeBanco);
  // A total of 250.00 at 0.033 percent gives 0.0825, which two decimals would cut to 0.08.
  t.ValorMoraJuros = d.total.percent(d.juros, 4);  // kept to four decimals
  if (g.moraCodigoEMulta) {
    t.SetCodigoMora("1");
    t.MultaValorFixo = false;
    t.DataMulta = d.vencimento.addDays(1);
  }
  // Interest starts on the due date itself for exports and remittances, and one day later for
  // issues and re-sends.
  t.DataMoraJuros = d.vencimento.addDays(g.moraDias);
  // With D = 5 and a title due on the 10th, an export may be paid until the 14th and has its
  // protest date on the 15th. An issued "CRR" title also ends on the 14th but gets no protest
  // date, while an issued title of another origin stays payable for 90 days after the due date and
  // keeps the protest on the 15th.
  t.Adicionais().DataLimitePagto =
      g.limitePorOrigem && !crr ? d.vencimento.addDays(90) : d.vencimento.addDays(D - 1);
  if (g.protesto == 1 || (g.protesto == 2 && !crr)) t.SetDataProtesto(d.vencimento.addDays(D));
  t.PercentualMulta = d.multa;
  t.Mensagem = {g.historicoLimpo ? lib::RemoveChavesColchetes(lib::RemoveAcentos(d.historico)) : d.historico};
  t.OcorrenciaOriginal.Tipo = finalidade == Finalidade::Remessa ? ocorrencia : TRUDaTipoOcorrencia::toRemessaRegistrar;
  t.Instrucao1 = "00";
  t.Instrucao2 = "00";
  t.Adicionais().QtdePagamentoParcial = 1;
  // Amounts that differ from the title's are refused, so the minimum and maximum are zeroed both
  // as values and as percentages.
  t.Adicionais().TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
  t.Adicionais().ValorMinPagamento = t.Adicionais().ValorMaxPagamento = rtl::Decimal();
  t.Adicionais().PercentualMinPagamento = t.Adicionais().PercentualMaxPagamento = rtl::Decimal();
  // Without a stored code the field is left as the new title came, so no empty text is written
  // over it.
  if (g.pix && !d.pix.empty()) t.QrCode().emv = d.pix;
  return t;
}

TRUDaTitulo& MontaTitulo(TRUDaBoleto& b, const DadosTitulo& d, Finalidade finalidade, const rtl::Date& agora,
                         TRUDaTipoOcorrencia ocorrencia) {
  // Emptying the list invalidates references to titles built earlier; use AcrescentaTitulo when
  // those must stay.
  b.ListadeBoletos().Clear();
  return AcrescentaTitulo(b, d, finalidade, agora, ocorrencia);
}

}  // namespace boletos
