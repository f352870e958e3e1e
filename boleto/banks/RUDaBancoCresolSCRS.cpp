/*
 * Builds the barcode and printed fields of titles sent under Bradesco's number, and writes and
 * reads their CNAB 400 files. The header must open the remittance, because it carries the fixed
 * sequence 000001 and the title records number themselves from the size of the same line list.
 * Each title appends one detail and, when it has more than one message, a message record. On the
 * return side the header is checked against the bank number and the company code, and detail lines
 * are read one by one into a title. One check digit calculation serves both the printed number and
 * the remittance.
 */
#include "boleto/banks/RUDaBancoCresolSCRS.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosRetorno400.h"
#include "boleto/banks/RUDaOcorrenciasCompartilhadas.h"
#include "boleto/banks/DetalheBradesco400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
std::string brancos(std::size_t n) { return Replicate(' ', n); }

// An occurrence type without a case here goes out as "01", the code that registering a title also
// gets, so a new type needs its own case. Codes "10" and "11" must stay in step with
// CodOcorrenciaToTipoRemessa, which maps them back to the same two types.
std::string codigoMovimento(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaProtestoFinsFalimentares: return "03";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaAlterarControleParticipante: return "07";
    case TO::toRemessaAlterarNumeroControle: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "10";
    case TO::toRemessaCancelarInstrucaoProtesto: return "11";
    case TO::toRemessaAlterarValorTitulo: return "20";
    case TO::toRemessaTransferenciaCarteira: return "23";
    case TO::toRemessaDevTransferenciaCarteira: return "24";
    case TO::toRemessaOutrasOcorrencias: return "31";
    default: return "01";
  }
}

// The match is on the trimmed text and is case-sensitive: "DM " gives "02", while "dm" is not
// found.
std::string especie(const std::string& e) {
  static const char* const kEspecies[][2] = {
      {"CH", "01"}, {"DM", "02"}, {"DS", "04"}, {"DR", "06"}, {"LC", "07"},  {"NP", "12"}, {"RC", "17"},
      {"ND", "19"}, {"WR", "26"}, {"DE", "27"}, {"DAM", "28"}, {"DU", "29"}, {"EC", "30"}, {"OU", "99"}};
  const std::string t = Trim(e);
  for (const auto& k : kEspecies)
    if (t == k[0]) return k[1];
  // A kind outside the table is written as typed, so one already given as "02" passes through
  // unchanged.
  return PadRight(e, 2);
}

// The index is zero-based. One past the last message gives 80 blanks, so a title with two messages
// still fills the four slots of the message record.
std::string linhaMensagem(const TRUDaTitulo& t, std::size_t i) {
  return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 80);
}

}  // namespace

// The identity set here is used by the rest of the class: Numero goes into the barcode and the
// header and is what a return file must show, and the agency and account sizes fix the column
// widths of the CNAB 400 records.
TRUDaBancoCresolSCRS::TRUDaBancoCresolSCRS(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 237;
  Digito = 2;
  Nome = "Bradesco";
  NumeroCorrespondente = 133;
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 5;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
}

// Takes the modulo remainder of wallet plus nosso número, with multipliers limited to 7.
// Subtracting from 11 would give two digits for remainders 1 and 0, hence "P" and "0"; remainder 4
// gives "7". Modulo is a member that other calculations may also use, so it is set up in full on
// each call, with the limit placed after CalculoPadrao.
std::string TRUDaBancoCresolSCRS::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 7;
  Modulo.Documento = t.Carteira() + t.NossoNumero();
  Modulo.Calcular();
  if (Modulo.ModuloFinal == 1) return "P";
  if (Modulo.ModuloFinal == 0) return "0";
  return std::to_string(11 - Modulo.ModuloFinal);
}

// This lookup and the next two pass the LayoutRemessa in force at the moment of the call, so the
// answer for a code depends on that setting even when the code comes from a return file.
std::string TRUDaBancoCresolSCRS::TipoOcorrenciaToDescricao(TO v) {
  return ocorrencias::TipoOcorrenciaToDescricao(v, RUDaBoleto().LayoutRemessa);
}
TO TRUDaBancoCresolSCRS::CodOcorrenciaToTipo(int codigo) {
  return ocorrencias::CodOcorrenciaToTipo(codigo, RUDaBoleto().LayoutRemessa);
}
std::string TRUDaBancoCresolSCRS::TipoOcorrenciaToCod(TO v) {
  return ocorrencias::TipoOcorrenciaToCod(v, RUDaBoleto().LayoutRemessa);
}

// The cases here win over the shared table. 10 and 11 return the types that codigoMovimento writes
// with those codes, and 18 and 19 both come back as a plain registration.
TO TRUDaBancoCresolSCRS::CodOcorrenciaToTipoRemessa(int codigo) {
  switch (codigo) {
    case 10: return TO::toRemessaCancelarInstrucaoProtestoBaixa;
    case 11: return TO::toRemessaCancelarInstrucaoProtesto;
    case 18:
    case 19: return TO::toRemessaRegistrar;
    default: return ocorrencias::CodOcorrenciaToTipoRemessa(codigo);
  }
}

// Pads the number to two digits and hands it to the text overload, so 7 is looked up and shown as
// "07".
std::string TRUDaBancoCresolSCRS::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  return CodMotivoRejeicaoToDescricao(v, IntZero(motivo, 2));
}

// A CNAB 240 return names its reasons like the CNAB 400 one: the texts of the same list.
void TRUDaBancoCresolSCRS::DefineRejeicaoComplementoRetorno(std::string_view linha, TRUDaTitulo& t) {
  // Five two-character codes stand at columns 214, 216, 218, 220 and 222. Blank and "00" slots are
  // skipped, and both lists grow together so that a code and its text share an index. The text
  // depends on OcorrenciaOriginal.Tipo, which must be set before this runs.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string m = Col(linha, pos, 2);
    if (Trim(m).empty() || Trim(m) == "00") continue;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, m));
  }
}

std::string TRUDaBancoCresolSCRS::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The free field needs 25 digits: agency 4, wallet 2, nosso número 11, account 7 and a closing
  // zero. Agency and account are brought to width here, but wallet and nosso número are taken as
  // they are and must arrive complete. An account longer than seven digits keeps its last seven.
  const std::string livre = IntZero(StrToIntDef(c.Agencia(), 0), 4) + t.Carteira() + t.NossoNumero() +
                            PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
  return CodigoBarrasComDigito(std::to_string(Numero) + "9" + FatorDeVencimento(t.Vencimento()) +
                               ValorCodigoBarras(t) + livre);
}

std::string TRUDaBancoCresolSCRS::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.Carteira() + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

// The agency is printed as a number of four digits, "123" becoming "0123", and one that is not
// numeric prints as "0000". The account is printed as stored.
std::string TRUDaBancoCresolSCRS::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return IntZero(StrToIntDef(c.Agencia(), 0), 4) + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoCresolSCRS::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  // Each call gives start column, width, value and label. The fields follow one another without
  // gaps up to column 400, so changing a width means moving every field after it.
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadLeft(c.Convenio, 20, '0'), "Código da empresa")(47, 30, PadLeft(Copy(c.Nome, 1, 30), 30), "Nome")
   (77, 3, std::to_string(Numero), "Banco")(80, 15, PadRight(Nome, 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")(101, 10, brancos(10), "Brancos")
   (111, 7, IntZero(numeroRemessa, 7), "Número da remessa")(118, 277, brancos(277), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// No value is returned after the call, so this relies on RecusarRemessa not returning. A derived
// class with its own CNAB 240 remittance must override it.
std::string TRUDaBancoCresolSCRS::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

void TRUDaBancoCresolSCRS::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string nossoNumero = PadLeft(Digits(t.NossoNumero()), 11, '0');
  std::string digito;
  // An empty number is padded to eleven zeros for this test, so a title whose number the bank will
  // assign goes out as zeros with digit "0". Otherwise the number is the title's own, and the
  // digit is calculated unless that number is empty.
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite && nossoNumero == std::string(11, '0')) {
    digito = "0";
  } else {
    nossoNumero = t.NossoNumero();
    digito = t.NossoNumero().empty() ? "0" : CalcularDigitoVerificador(t);
  }
  // The records hold the wallet in three digits, "09" becoming "009", while the barcode and the
  // check digit use it as the title has it.
  const std::string carteira = IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3);
  const std::string agencia = IntZero(StrToIntDef(Digits(c.Agencia()), 0), static_cast<std::size_t>(TamanhoAgencia));
  const std::string conta = IntZero(StrToIntDef(Digits(c.Conta()), 0), static_cast<std::size_t>(TamanhoConta));
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  const std::string endereco = s.Logradouro + " " + s.Numero + " " + s.Bairro + " " + s.Cidade + " " + s.UF;

  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 19, brancos(19), "Brancos")(21, 1, "0", "Zero")(22, 3, carteira, "Carteira")
   (25, 5, agencia, "Agência")(30, 7, conta, "Conta")(37, 1, PadRight(c.ContaDigito, 1), "Dígito da conta");
  // Bradesco's detail without the discount per day, the collecting bank, the acceptance
  // and the instructions (blanks), the fine a percentage of the title never cut.
  CamposBradesco400(r, t,
                    {.seuNumero = t.SeuNumero,
                     .banco = "   ",
                     .multa = MultaBradesco400(t, NumeroSemCorte(PercentualMultaSobreValor(t, 2).scaled(2), 4)),
                     .nossoNumero = PadLeft(nossoNumero, 11, '0'),
                     .digito = digito,
                     .descontoPorDia = false,
                     .emissao = t.CarteiraEnvio == TRUDaCarteiraEnvio::tceCedente ? "2" : "1",
                     .ocorrencia = codigoMovimento(t.OcorrenciaOriginal.Tipo),
                     .bancoAgencia = "        ",
                     .especie = especie(t.EspecieDoc),
                     .aceite = " ",
                     .instrucoes = "    ",
                     .tipoPagador = pessoa,
                     .endereco = endereco});
  // The sequence is worked out before the line is pushed: with only the header in the list, size 1
  // gives 000002.
  r(315, 12, brancos(12), "Brancos")(327, 8, PadRight(s.CEP, 8), "CEP")(335, 60, brancos(60), "Brancos")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  // The message record takes messages from index 1 to 4, so a title with none or one needs no
  // second record. Messages after the fifth are not written.
  if (t.Mensagem.size() <= 1) return;
  // Wallet, agency, account and nosso número are repeated from the detail just pushed. The list
  // has grown by then, so the first title's message record gets 000003.
  TRegistroCNAB m("mensagem tipo 2", &t);
  m(1, 1, "2", "Identificação")(2, 80, linhaMensagem(t, 1), "Mensagem 2")(82, 80, linhaMensagem(t, 2), "Mensagem 3")
   (162, 80, linhaMensagem(t, 3), "Mensagem 4")(242, 80, linhaMensagem(t, 4), "Mensagem 5")
   (322, 38, Replicate('0', 38), "Zeros")(360, 7, brancos(7), "Brancos")(367, 3, carteira, "Carteira")
   (370, 5, agencia, "Agência")(375, 7, conta, "Conta")(382, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")
   (383, 11, PadLeft(nossoNumero, 11, '0'), "Nosso número")(394, 1, digito, "Dígito do nosso número")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(m.Texto(400)));
}

void TRUDaBancoCresolSCRS::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  // A bank field that is not a number reads as -1 and is refused like any other bank. The file
  // must have at least one line, since the first is read without a check.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  const std::string codigo = Trim(Col(h, 27, 20));
  const std::string nome = Trim(Col(h, 47, 30));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  b.DataCreditoLanc = ParseDDMMYY(Col(h, 380, 6));
  // Agency, account and inscription come from the first detail, not from the header. A file with
  // only a header gives an empty view here.
  const std::string_view segunda = retorno.size() > 1 ? retorno[1] : std::string_view();
  const std::string agencia = Trim(Col(segunda, 25, static_cast<std::size_t>(TamanhoAgencia)));
  const std::string conta = Trim(Col(segunda, 30, static_cast<std::size_t>(TamanhoConta)));
  const std::string digitoConta = Col(segunda, 37, 1);
  const bool fisica = Col(segunda, 2, 2) == "11";
  // Both numbers end at column 17: a 14-digit CNPJ starts at column 4, an 11-digit CPF three
  // columns later.
  const std::string inscricao = fisica ? Col(segunda, 7, 11) : Col(segunda, 4, 14);
  ValidarDadosRetorno(agencia, conta);
  TRUDaCedente& c = Cedente();
  // The stored code is reduced to digits and zero-filled to 20, as the remittance header writes it
  // for a plain numeric code, so "123" matches seventeen zeros followed by 123. The comparison is
  // skipped when the assignor is to be taken from the file.
  if (!b.LeCedenteRetorno && PadLeft(Digits(c.Convenio), 20, '0') != codigo)
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido");
  c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  if (b.LeCedenteRetorno) {
    try {
      c.SetCNPJCPF(inscricao);
    } catch (const ERUDaBoletoException&) {
      // a number that does not validate leaves the assignor's
    }
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
  }
}

void TRUDaBancoCresolSCRS::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // A day of "00" means the line brings no due date, and the title keeps the one it has.
  if (Col(l, 147, 2) != "00") t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.SetNossoNumero(Col(l, 71, 11));
  t.SetCarteira(Col(l, 22, 3));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  // Blank or zero credit dates are skipped, so they do not overwrite the title's value.
  if (StrToIntDef(Col(l, 296, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
  // Reasons are requested as text because this class's list also has letter codes such as "A4".
  // The call comes after the occurrence type is set, as the same code has different texts under
  // different types.
  LerMotivosRetorno400(*this, l, t, TFormaMotivo::Texto);
}

}  // namespace boleto
