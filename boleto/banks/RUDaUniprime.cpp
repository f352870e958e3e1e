/*
 * Implements one bank on top of TRUDaBancoClass: check digit, barcode, printed fields, the 400
 * remittance and the 240 return columns. Occurrence codes are passed on to the shared tables
 * together with the layout set in the boleto component, so that setting must be right before a
 * return is read. The check digit feeds both the printed nosso número and the detail record. Bank
 * number, name and field sizes are set in the constructor and used by the other methods, which
 * lets a derived bank change them there.
 */
#include "boleto/banks/RUDaUniprime.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/RUDaOcorrenciasCompartilhadas.h"
#include "boleto/banks/DetalheBradesco400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
}  // namespace

// Types without a case, registration among them, give "01". The way back,
// CodOcorrenciaToTipoRemessa, uses a table of its own, so a code added here is not read back until
// it is added there too.
std::string TRUDaUniprime::CodigoMovimento(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaProtestoFinsFalimentares: return "03";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaAlterarControleParticipante: return "07";
    case TO::toRemessaAlterarNumeroControle: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "18";
    case TO::toRemessaCancelarInstrucaoProtesto: return "19";
    case TO::toRemessaAlterarValorTitulo: return "20";
    case TO::toRemessaTransferenciaCarteira: return "23";
    case TO::toRemessaDevTransferenciaCarteira: return "24";
    case TO::toRemessaOutrasOcorrencias: return "31";
    default: return "01";
  }
}

// The comparison ignores surrounding spaces but not case: " DM" gives "01", while "dm" matches
// nothing and is returned as typed.
std::string TRUDaUniprime::CodigoEspecie(const std::string& e) {
  const std::string t = Trim(e);
  if (t == "DM") return "01";
  if (t == "NP") return "02";
  if (t == "NS") return "03";
  if (t == "CS") return "04";
  if (t == "REC") return "05";
  if (t == "LC") return "10";
  if (t == "ND") return "11";
  if (t == "DS") return "12";
  if (t == "Outros") return "99";
  return PadRight(e, 2);
}

namespace {
// The index counts from zero. A message the title does not have becomes 80 blanks, so the record
// keeps its columns.
std::string linhaMensagem(const TRUDaTitulo& t, std::size_t i) {
  return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 80);
}
}  // namespace

// TRUDaUniprimeNortePR runs this constructor first and then replaces the digit, name and number;
// the four sizes below therefore hold for that bank too.
TRUDaUniprime::TRUDaUniprime(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 10;
  Nome = "Uniprime";
  Numero = 99;
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
}

// Works on the wallet followed by the nosso número. Modulo belongs to the bank object and is
// reused, so CalculoPadrao comes first and the limit of 7 after it. The result has to fit one
// character: a remainder of 4 gives "7", but a remainder of 1 would give 10 and becomes "P", and 0
// becomes "0" instead of 11.
std::string TRUDaUniprime::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 7;
  Modulo.Documento = t.Carteira() + t.NossoNumero();
  Modulo.Calcular();
  if (Modulo.ModuloFinal == 0) return "0";
  if (Modulo.ModuloFinal == 1) return "P";
  return std::to_string(11 - Modulo.ModuloFinal);
}

std::string TRUDaUniprime::TipoOcorrenciaToDescricao(TO v) {
  // The layout is taken at the moment of the call, so the same type can give another text once
  // LayoutRemessa changes.
  return ocorrencias::TipoOcorrenciaToDescricao(v, RUDaBoleto().LayoutRemessa);
}
TO TRUDaUniprime::CodOcorrenciaToTipo(int codigo) {
  return ocorrencias::CodOcorrenciaToTipo(codigo, RUDaBoleto().LayoutRemessa);
}
std::string TRUDaUniprime::TipoOcorrenciaToCod(TO v) {
  return ocorrencias::TipoOcorrenciaToCod(v, RUDaBoleto().LayoutRemessa);
}
std::string TRUDaUniprime::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  return MotivoRejeicao400(v, motivo, TListaMotivos400::Uniprime);
}
// Calls the int overload, which is virtual, so a derived bank that overrides that one gets its own
// list here as well. Text that is not a number counts as motive 0.
std::string TRUDaUniprime::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  return CodMotivoRejeicaoToDescricao(v, static_cast<int>(StrToIntDef(motivo, 0)));
}
TO TRUDaUniprime::CodOcorrenciaToTipoRemessa(int codigo) { return ocorrencias::CodOcorrenciaToTipoRemessa(codigo); }

// The free field is agency, wallet, nosso número, account and a final zero: 4 + 2 + 11 + 7 + 1 =
// 25 digits. The wallet and the nosso número go in as stored, without padding, so they must
// already have their full size. The account keeps its last seven characters or is filled with
// zeros, "12345" becoming "0012345".
std::string TRUDaUniprime::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string livre = PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') +
                            t.Carteira() + t.NossoNumero() + PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + livre);
}

std::string TRUDaUniprime::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.Carteira() + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaUniprime::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

// Each call on the record gives position, width, value and a name for the field. The fields must
// follow one another without a gap up to 400, the last one being 395 plus 6. The sequence number
// is fixed because the header is the first line of the file.
void TRUDaUniprime::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadLeft(c.CodigoCedente, 20, '0'), "Código da empresa")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, IntZero(Numero, 3), "Banco")(80, 15, PadRight(Nome, 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")(101, 8, Replicate(' ', 8), "Brancos")
   (109, 2, "MX", "Identificação do sistema")(111, 7, PadLeft(std::to_string(numeroRemessa), 7, '0'), "Número da remessa")
   (118, 277, Replicate(' ', 277), "Brancos")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Adds one line for the title, or two when it has more than one message. The columns differ from
// those of TRUDaUniprimeNortePR, which overrides the whole method.
void TRUDaUniprime::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string nossoNumero = PadLeft(Digits(t.NossoNumero()), 11, '0');
  std::string digito;
  // A number still to be given by the bank, empty or all zeros, goes out as eleven zeros with
  // digit "0" and no calculation. In the other cases the stored number is used, and an empty one
  // also takes "0".
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite && nossoNumero == std::string(11, '0')) {
    digito = "0";
  } else {
    nossoNumero = t.NossoNumero();
    digito = t.NossoNumero().empty() ? "0" : CalcularDigitoVerificador(t);
  }
  // Going through a number drops what is not numeric and sets the width: wallet "09" becomes
  // "009", and a wallet that is not a number becomes "000".
  const std::string carteira = IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3);
  const std::string agencia = IntZero(StrToIntDef(Digits(c.Agencia()), 0), 5);
  const std::string conta = IntZero(StrToIntDef(Digits(c.Conta()), 0), 7);
  const std::string movimento = CodigoMovimento(t.OcorrenciaOriginal.Tipo);
  std::string instrucao;
  // A protest date after the due date wins over the typed instructions: five days later gives
  // "0605". Next comes movement 31 with "9999", and last the two typed instructions, which give
  // "0000" when both are empty.
  if (!t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento())
    instrucao = "06" + NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  else if (movimento == "31")
    instrucao = "9999";
  else
    instrucao = PadLeft(Trim(t.Instrucao1), 2, '0') + PadLeft(Trim(t.Instrucao2), 2, '0');
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  const std::string mensagem1 = !t.Mensagem.empty() ? t.Mensagem[0] : std::string();
  // Positions 335 to 394 hold the first message in this layout, so district, city and state have
  // no fields of their own and travel in the address.
  const std::string endereco = s.Logradouro + " " + s.Numero + " " + s.Bairro + " " + s.Cidade + " " + s.UF;

  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 19, Replicate(' ', 19), "Brancos")(21, 1, "0", "Zero")
   (22, 3, carteira, "Carteira")(25, 5, agencia, "Agência")(30, 7, conta, "Conta")
   (37, 1, PadRight(c.ContaDigito, 1), "Dígito da conta");
  // The fields written directly stop at 37 and resume at 315; the shared helper receives this
  // bank's values for the columns between. The fine goes as hundredths, so 2.00 becomes "0200".
  CamposBradesco400(r, t,
                    {.seuNumero = t.SeuNumero,
                     .multa = MultaBradesco400(t, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4)),
                     .nossoNumero = PadLeft(nossoNumero, 11, '0'),
                     .digito = digito,
                     .emissao = t.CarteiraEnvio == TRUDaCarteiraEnvio::tceCedente ? "2" : "1",
                     .ocorrencia = movimento,
                     .especie = CodigoEspecie(t.EspecieDoc),
                     .instrucoes = instrucao,
                     .tipoPagador = pessoa,
                     .endereco = endereco});
  r(315, 12, Replicate(' ', 12), "Brancos")(327, 8, PadRight(s.CEP, 8), "CEP")(335, 60, PadRight(mensagem1, 60), "Mensagem")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  std::string texto = r.Texto(400);
  // The first message is already in the detail, so the second record starts at index 1 and carries
  // up to four more. Its sequence number adds 2 to the list size because the detail has not been
  // appended yet: with one line in the file, the detail is 2 and the message 3.
  if (t.Mensagem.size() > 1) {
    TRegistroCNAB m("mensagem tipo 2", &t);
    m(1, 1, "2", "Identificação")(2, 80, linhaMensagem(t, 1), "Mensagem 2")(82, 80, linhaMensagem(t, 2), "Mensagem 3")
     (162, 80, linhaMensagem(t, 3), "Mensagem 4")(242, 80, linhaMensagem(t, 4), "Mensagem 5")
     (322, 45, Replicate(' ', 45), "Brancos")(367, 3, carteira, "Carteira")(370, 5, agencia, "Agência")
     (375, 7, conta, "Conta")(382, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")
     (383, 11, PadLeft(nossoNumero, 11, '0'), "Nosso número")(394, 1, digito, "Dígito do nosso número")
     (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 2, 6), "Sequencial");
    remessa.push_back(MaiusculasAcentuadasDoRegistro(texto));
    // The detail is already in the list, so the variable can be reused and the last push serves
    // both cases.
    texto = m.Texto(400);
  }
  remessa.push_back(MaiusculasAcentuadasDoRegistro(texto));
}

// Nothing is returned after the call, so RecusarRemessa has to leave by an exception.
std::string TRUDaUniprime::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

// Stores the file date and number before the document is compared, so they remain set even when
// the file is then refused for another assignor.
void TRUDaUniprime::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  const std::string nome = Trim(Col(h, 73, 30));
  const std::string documento = fiscal::DocumentoSemMascara(Col(h, 19, 14));
  const std::string convenio = Trim(Col(h, 33, 20));
  // Both sides are compared as 14 digits, which is why the assignor's number is filled with zeros
  // on the left. The test is skipped when the assignor is to be taken from the file.
  if (!b.LeCedenteRetorno && documento != PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'))
    throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido");
  c.TipoInscricao = StrToIntDef(Col(h, 18, 1), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    // An individual's number has 11 digits and stands at the right of the 14-position field, so
    // the leading zeros are cut off.
    c.SetCNPJCPF(c.TipoInscricao == TRUDaPessoaCedente::pFisica ? Right(documento, 11) : documento);
    c.Convenio = convenio;
  }
}

void TRUDaUniprime::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Col(l, 106, 25);
  t.NumeroDocumento = Col(l, 59, 15);
  t.SetCarteira(Col(l, 58, 1));
  // Zeros mean that no date was informed; the title then keeps the due date it had.
  if (Col(l, 74, 8) != "00000000") t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.SetNossoNumero(Col(l, 38, 11));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  // Must be set before the loop below, since the text of a motive depends on the occurrence type.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // Five motives of two characters, at 214, 216, 218, 220 and 222. A blank one is skipped without
  // ending the loop, so later ones are still read.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string m = Col(l, pos, 2);
    if (Trim(m).empty()) continue;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
  }
}

// The segment's name is not looked at: whatever line arrives is read with the columns of segment
// U. Dates made of zeros leave the title's dates alone.
void TRUDaUniprime::LerSegmentoRetorno240(const std::string&, std::string_view l, TRUDaTitulo& t) {
  LerValoresSegmentoU(l, t, false, ValorCentavos);
  if (Col(l, 138, 8) != "00000000") t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
  if (Col(l, 146, 8) != "00000000") t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
}

}  // namespace boleto
