/*
 * Builds the CNAB 400 remittance lines of a bank that works through a correspondent, and prepares
 * the reading of its return file. The header method appends the first line of the list; the title
 * method then appends a 444-character detail per title, plus a message line when the title has
 * messages. Sequence numbers come from the size of that shared list, so the header has to go in
 * first. For returns, static tables turn occurrence and reason codes into kinds and texts, while
 * the reading itself is left to the parent class, which runs with the bank number switched during
 * the call.
 */
#include "boleto/banks/RUDaBancoSofisaItau.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Writes an amount as whole cents, zero-filled to n digits: 1234.56 with n = 13 gives
// 0000000123456. Half-even rounding sends an exact half to the even cent, so 0.125 becomes 12 and
// 0.135 becomes 14.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Serves both directions: code to kind and kind to text. A kind may repeat, as under codes 5 and
// 22, so row order matters: a new row that repeats a kind takes over its text when placed below
// the older one.
const tabela::Ocorrencia kOcorrencias[] = {
    {1, TO::toRetornoEntradaConfirmadaNaCip, "01-Confirma Entrada Título na CIP"},
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {5, TO::toRetornoDadosAlterados, "05-Campo Livre Alterado"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaAutomatica, "09-Baixa Automática"},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado, "10-Baixa por ter sido liquidado"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Confirma Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, "15-Baixa Rejeitada"},
    {16, TO::toRetornoInstrucaoRejeitada, "16-Instrução Rejeitada"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirma Recebimento de Ordem de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirma Recebimento de Ordem de Sustação"},
    {22, TO::toRetornoDadosAlterados, "22-Seu número alterado"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Título enviado para cartório"},
    {24, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "24-Confirma recebimento de ordem de não protestar"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas – Correspondentes"},
    {40, TO::toRetornoTarifaDeRelacaoDasLiquidacoes, "40-Tarifa de Entrada (debitada na Liquidação)"},
    {43, TO::toRetornoBaixaPorProtesto, "43-Baixado por ter sido protestado"},
    {96, TO::toRetornoDebitoMensalTarifasOutrasInstrucoes, "96-Tarifa Sobre Instruções – Mês anterior"},
    {97, TO::toRetornoTarifaMensalBaixasCarteira, "97-Tarifa Sobre Baixas – Mês Anterior"},
    {98, TO::toRetornoTarifaMensalRefEntradasBancosCorrespCarteira, "98-Tarifa Sobre Entradas – Mês Anterior"},
    {99, TO::toRetornoDebitoMensalTarifasSustacaoProtestos,
     "99-Tarifa Sobre Instruções de Protesto/Sustação – Mês Anterior"},
};

// Codes are kept as text because some are letters ("AA") and the numeric ones need their leading
// zero ("05") for the exact comparison in motivo().
struct Motivo {
  const char* codigo;
  const char* texto;
};

// One code can mean different things in different groups: "05" is a title already settled here,
// but a bad due date in kInstrucaoRejeitada. The groups therefore have to stay separate tables.
const Motivo kBaixaRejeitada[] = {
    {"05", "Solicitação de baixa para título já baixado ou liquidado"},
    {"06", "Solicitação de baixa para título não registrado no sistema"},
    {"08", "Solicitação de baixa para título em float"},
};
const Motivo kInstrucaoRejeitada[] = {
    {"04", "Data de vencimento não numérica ou inválida"},
    {"05", "Data de Vencimento inválida ou fora do prazo mínimo"},
    {"14", "Registro em duplicidade"},
    {"19", "Data de desconto inválida ou maior que a data de vencimento"},
    {"20", "Campo livre não informado"},
    {"21", "Título não registrado no sistema"},
    {"22", "Título baixado ou liquidado"},
    {"26", "Espécie de documento inválida"},
    {"27", "Instrução não aceita, por não ter sido emitida ordem de protesto ao cartório"},
    {"28", "Título tem instrução de cartório ativa"},
    {"29", "Título não tem instrução de carteira ativa"},
    {"30", "Existe instrução de não protestar, ativa para o título"},
    {"36", "Valor de permanência (mora) não numérico"},
    {"37", "Título Descontado – Instrução não permitida para a carteira"},
    {"38", "Valor do abatimento não numérico ou maior que a soma do valor do título + permanência + multa"},
    {"39", "Título em cartório"},
    {"40", "Instrução recusada – Reprovado no Represamento para Análise"},
    {"44", "Título zerado ou em branco ou não numérico na remessa"},
    {"51", "Tipo/Número de Inscrição Sacador/Avalista Inválido"},
    {"53", "Prazo de vencimento do título excede ao da contratação"},
    {"57",
     "Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para protesto "
     "inválido."},
    {"AA", "Serviço de cobrança inválido"},
    {"AE", "Título não possui abatimento"},
    {"AG", "Movimento não permitido – Título à vista ou contra apresentação"},
    {"AH", "Cancelamento de valores inválidos"},
    {"AI", "Nossa carteira inválida"},
    {"AK", "Título pertence a outro cliente"},
    {"AU", "Data da ocorrência inválida"},
    {"AY", "Título deve estar em aberto e vencido para acatar protesto"},
    {"CB", "Título possui protesto efetivado/a efetivar hoje"},
    {"CT", "Título já baixado"},
    {"CW", "Título já transferido"},
    {"DO", "Título em Prejuízo"},
    {"JK", "Produto não permite alteração de valor de título"},
    {"JQ", "Título em Correspondente – Não alterar Valor"},
    {"JS", "Título possui Descontos/Abto/Mora/Multa"},
    {"JT", "Título possui Agenda de Protesto/Devolução"},
    {"99", "Ocorrência desconhecida na remessa"},
};
// Entries refused or commands refused. Codes shared with the instruction group carry
// its texts; the bank's other texts of this group are given where they are known.
const Motivo kRecusado[] = {
    {"03", "CEP inválido – Não temos cobrador – Cobrador não Localizado"},
    {"05", "Data de Vencimento inválida ou fora do prazo mínimo"},
    {"14", "Registro em duplicidade"},
    {"19", "Data de desconto inválida ou maior que a data de vencimento"},
    {"26", "Espécie de documento inválida"},
    {"36", "Valor de permanência (mora) não numérico"},
    {"42", "Título já existente em nossos registros. Nosso número não aceito"},
    {"44", "Título zerado ou em branco ou não numérico na remessa"},
    {"51", "Tipo/Número de Inscrição Sacador/Avalista Inválido"},
    {"53", "Prazo de vencimento do título excede ao da contratação"},
    {"54", "Banco informado não é nosso correspondente 140-142"},
    {"57",
     "Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para protesto "
     "inválido."},
    {"AA", "Serviço de cobrança inválido"},
    {"AE", "Título não possui abatimento"},
    {"AI", "Nossa carteira inválida"},
    {"AK", "Título pertence a outro cliente"},
    {"AU", "Data da ocorrência inválida"},
    {"AY", "Título em Aberto e Vencido para acatar protestol"},
    {"CK", "Análise gerencial-vencto do titulo abaixo przlongo CS Título rejeitado pela checagem de duplicatas"},
    {"G1", "Endereço do sacador incompleto ( lei 12.039)"},
    {"JI", "Espécie de Documento incompatível para produto de Cartão de Crédito"},
};

// The array is taken by reference so that N is deduced, and a table can gain rows without a count
// to keep in step.
template <std::size_t N>
std::string motivo(const Motivo (&t)[N], const std::string& codigo) {
  // The comparison is exact, so neither "5" nor "05 " finds the row "05".
  for (const auto& m : t)
    if (codigo == m.codigo) return m.texto;
  // An empty result tells the caller that the group does not list the code.
  return {};
}

}  // namespace

// The parent's constructor runs first, so the values assigned here replace any it has set.
// NumeroCorrespondente is also the number LerRetorno400 requires in the header of a return.
TRUDaBancoSofisaItau::TRUDaBancoSofisaItau(TRUDaBanco& owner) : TRUDaBancoItau(owner) {
  Nome = "BANCO SOFISA SA";
  NumeroCorrespondente = 637;
  // Every detail carries an NF-e key (or its zeros) after position 400.
  LarguraDetalheNFe400 = 444;
}

// Example: toRetornoDadosAlterados stands under 5 and 22, so the search from the end yields
// "22-Seu número alterado".
std::string TRUDaBancoSofisaItau::TipoOcorrenciaToDescricao(TO v) {
  // The table read backwards: of two codes of one kind, the later one names it.
  for (auto it = std::rbegin(kOcorrencias); it != std::rend(kOcorrencias); ++it)
    if (it->tipo == v) return it->texto;
  // Reached by kinds without a row, among them toRetornoOutrasOcorrencias, the fallback of
  // CodOcorrenciaToTipo.
  return {};
}

TO TRUDaBancoSofisaItau::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // tipo starts without a value and is read only after the lookup reports success. An unlisted
  // code, such as 7, becomes toRetornoOutrasOcorrencias instead of an error.
  return tabela::Tipo(kOcorrencias, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// The occurrence kind picks the table and the code picks the row, so the kind must already be
// known. Within the rejection kinds an unlisted code gives an empty text; for other kinds the code
// itself is returned, as in "05 - Outros Motivos".
std::string TRUDaBancoSofisaItau::CodMotivoRejeicaoToDescricaoSofisa(TO v, const std::string& codigo) const {
  switch (v) {
    case TO::toRetornoBaixaRejeitada: return motivo(kBaixaRejeitada, codigo);
    case TO::toRetornoInstrucaoRejeitada: return motivo(kInstrucaoRejeitada, codigo);
    case TO::toRetornoRegistroRecusado:
    case TO::toRetornoComandoRecusado: return motivo(kRecusado, codigo);
    default: return codigo + " - Outros Motivos";
  }
}

std::string TRUDaBancoSofisaItau::GerarRegistroHeader240(int) {
  throw ERUDaBoletoException("Não permitido para o layout deste banco.");
}

void TRUDaBancoSofisaItau::GerarRegistroHeader400(int, TStringList& remessa) {
  // The remittance number is ignored: no field of this header carries it.
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each call gives start column, width, value and field name. The fields follow one another
  // without a gap (1+11=12, 12+15=27, up to 395+6=401), so changing one width means moving the
  // fields after it. The fixed sequence 000001 is right only for the first line of the list.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadRight(c.CodigoTransmissao, 20), "Código de transmissão")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, "637", "Banco")(80, 15, "BANCO SOFISA SA", "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 294, Replicate(' ', 294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoSofisaItau::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  // Checked before anything is appended or changed in the title. A wallet that is not a number
  // counts as 0 and is refused too.
  if (StrToIntDef(Trim(t.Carteira()), 0) != 109)
    throw ERUDaBoletoException("Carteira não permitida, aceita por enquanto apenas carteira 109(Código 4).");
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string ocorrencia;
  // Kinds without a case of their own go out as "01", the same code as a new registration.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: ocorrencia = "02"; break;
    case TO::toRemessaConcederAbatimento: ocorrencia = "04"; break;
    case TO::toRemessaCancelarAbatimento: ocorrencia = "05"; break;
    case TO::toRemessaAlterarVencimento: ocorrencia = "06"; break;
    case TO::toRemessaProtestar: ocorrencia = "09"; break;
    case TO::toRemessaNaoProtestar: ocorrencia = "10"; break;
    case TO::toRemessaCancelarInstrucaoProtesto: ocorrencia = "18"; break;
    default: ocorrencia = "01"; break;
  }
  const std::string e = Trim(t.EspecieDoc);
  // A kind outside this list is passed on as the title holds it and is padded to two characters
  // when the field is written.
  std::string especie = e == "DM"   ? "01"
                        : e == "NP" ? "02"
                        : e == "CH" ? "03"
                        : e == "LC" ? "04"
                        : e == "RC" ? "05"
                        : e == "AP" ? "08"
                        : e == "DS" ? "12"
                        : e == "99" ? "99"
                                    : t.EspecieDoc;
  // Protest: the days after the due date, and instruction 06 on the title itself.
  std::string diasProtesto = "00";
  // Both conditions are needed: a title without a protest date, or with one on or before the due
  // date, keeps "00" and its instructions. Due on the 10th with protest on the 15th gives "05".
  if (DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento()) {
    diasProtesto = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
    // This changes the title itself, so it has to run before the instruction fields are written
    // below. The first slot is used when blank; otherwise the second is overwritten. A title that
    // already has 06 is left alone, so generating it again adds nothing.
    if (Trim(t.Instrucao1) != "06" && Trim(t.Instrucao2) != "06") {
      if (Trim(t.Instrucao1).empty()) t.Instrucao1 = "06";
      else t.Instrucao2 = "06";
    }
  }
  // Same rule as for protest: a fine date that is missing or not after the due date gives "00".
  const std::string diasMulta =
      DaySerial(t.DataMulta) > 0 && t.DataMulta > t.Vencimento()
          ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataMulta), 2)
          : "00";
  // The scale depends on what the value means: a fixed amount of 15.50 is sent in cents as 1550,
  // while a rate of 2 is sent with four decimals as 20000.
  const std::int64_t multa = t.PercentualMulta.scaled(t.MultaValorFixo ? 2 : 4, rtl::Rounding::HalfEven);
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                  : "99";
  // A discount date that is null or earlier than 2000 counts as no date and is sent as zeros.
  const std::string desconto =
      !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1} ? FormatDate(t.DataDesconto, "ddmmyy")
                                                                           : "000000";
  TRegistroCNAB r("detalhe tipo 1", &t);
  // Contiguous fields from column 1 to 444. The title number keeps its last 13 characters, and
  // wallet 109 is written as "4". Columns 401 to 444 hold the key of the first NF-e, or 44 zeros
  // without one, so the line has one length in both cases.
  r(1, 1, "1", "Identificação")
   (2, 2, c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "02" : "01", "Tipo de inscrição")
   (4, 14, PadLeft(Trim(fiscal::DocumentoSemMascara(c.CNPJCPF())), 14, '0'), "CNPJ/CPF")
   (18, 20, PadRight(Trim(c.CodigoTransmissao), 20), "Código de transmissão")
   (38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(63, 11, "00000000000", "Zeros")
   (74, 13, PadLeft(Right(t.NossoNumero(), 13), 13, '0'), "Nosso número")(87, 3, "   ", "Brancos")
   (90, 1, t.PercentualMulta.isPositive() ? "2" : "0", "Código da multa")(91, 13, IntZero(multa, 13), "Multa")
   (104, 2, diasMulta, "Dias da multa")(106, 2, "  ", "Brancos")(108, 1, "4", "Carteira")
   (109, 2, ocorrencia, "Ocorrência")(111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "341", "Banco")(143, 5, "00000", "Agência cobradora")(148, 2, PadLeft(especie, 2), "Espécie")
   (150, 1, "N", "Aceite")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 2, PadLeft(Trim(t.Instrucao1), 2, '0'), "Instrução 1")
   (159, 2, PadLeft(Trim(t.Instrucao2), 2, '0'), "Instrução 2")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, desconto, "Data do desconto")(180, 13, cents(t.ValorDesconto, 13), "Desconto")
   (193, 13, cents(t.ValorIOF, 13), "IOF")(206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (219, 2, pessoa, "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(Digits(s.CEP), 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(s.NomeSacado, 30), "Sacador")(382, 10, Replicate(' ', 10), "Brancos")
   (392, 2, diasProtesto, "Dias de protesto")(394, 1, "0", "Zero")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial")
   (401, 44, t.ListaDadosNFe().Empty() ? Replicate('0', 44) : t.ListaDadosNFe()[0].ChaveNFe, "Chave da NF-e");
  // Taken before the detail is appended. With just the header in the list it is 1: the detail is
  // number 2 (size + 1) and the message line number 3 (antes + 2).
  const std::size_t antes = remessa.size();
  remessa.push_back(MaiusculasDoRegistro(r.Texto(444)));
  if (t.Mensagem.empty()) return;
  // Missing messages become blank lines of 69 characters, so the five fields can be filled without
  // checking the list's size. Five times 69 from column 3 ends at 347, where the blanks take over.
  auto linha = [&](std::size_t i) { return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 69); };
  TRegistroCNAB m("mensagens tipo 2", &t);
  m(1, 2, "20", "Identificação")(3, 69, linha(0), "Mensagem 1")(72, 69, linha(1), "Mensagem 2")
   (141, 69, linha(2), "Mensagem 3")(210, 69, linha(3), "Mensagem 4")(279, 69, linha(4), "Mensagem 5")
   (348, 47, Replicate(' ', 47), "Brancos")(395, 6, IntZero(static_cast<std::int64_t>(antes) + 2, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(m.Texto(400)));
}

void TRUDaBancoSofisaItau::LerRetorno400(const TArquivoRetorno& retorno) {
  // Itaú's reader runs under the correspondent's number; the bank's own comes back
  // whatever happens.
  struct Restaurar {
    TRUDaBancoSofisaItau& b;
    int numero;
    // Runs on each way out, the early return and exceptions included, so the object does not keep
    // the correspondent's number.
    ~Restaurar() { b.Numero = numero; }
  } restaurar{*this, Numero};
  // The guard above has already saved the old number; assigning before it would save the wrong
  // one.
  Numero = NumeroCorrespondente;
  // Must come before retorno[0] is read. An empty file is accepted and changes nothing.
  if (retorno.empty()) return;
  // Text that is not a number becomes -1, which cannot equal the expected 637.
  if (StrToIntDef(Col(retorno[0], 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  // Done before the parent's reader starts, so that reader already finds the assignor code taken
  // from columns 18 to 37 of the second line.
  if (retorno.size() > 1) Cedente().CodigoCedente = Trim(Col(retorno[1], 18, 20));
  TRUDaBancoItau::LerRetorno400(retorno);
}

}  // namespace boleto
