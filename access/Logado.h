#pragma once
// Who is logged in, for the whole process: the `Controle` of the user in tusuario and of
// the user's role in tpapel, 0 until a login succeeds. Only the login screens write them.
inline int UsuarioLogado = 0;
inline int PapelLogado = 0;
